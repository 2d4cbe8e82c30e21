# Writes the site's service worker from its template: the list of the site's
# files and a version that is a hash of their contents, so that every build
# that changes a file makes browsers fetch the new files into a new cache.
# Usage: cmake -DSITE=folder -DTEMPLATE=file -DOUT=name -P make_service_worker.cmake
file(GLOB names RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM names "${OUT}")
list(SORT names)
set(hashes "")
set(quoted "")
foreach(name IN LISTS names)
  if(IS_DIRECTORY "${SITE}/${name}")
    continue()
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 WELLORY_SITE_VERSION)
list(JOIN quoted ", " WELLORY_SITE_FILES)
configure_file("${TEMPLATE}" "${SITE}/${OUT}" @ONLY)
