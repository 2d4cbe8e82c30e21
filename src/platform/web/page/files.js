// Files: the browser's file picker and drops put a file's bytes into the
// module's working folder, where the core's file commands read them; a save
// written there is then handed to the browser's save dialog or downloaded
// before the core counts it as saved. The folder is emptied after every call
// into the core, so a file's bytes stay only in the editor's own data.
import { askFileName } from './dialogs.js';

// The most the core reads of a file; a larger one is refused by its size,
// so nothing past this is ever copied out of the browser.
const READ_LIMIT = 1 << 20;
const EIO = 29;  // the module's errno for an input/output error

// "*.118" -> ".118"
function extensionOf(pattern) {
  return pattern.startsWith('*') ? pattern.slice(1) : pattern;
}

// A name the module's file system can hold as one entry.
function entryName(name) {
  const cleaned = name.replace(/[/\\]/g, '_');
  return cleaned === '' || cleaned === '.' || cleaned === '..' ? 'file' : cleaned;
}

function problemText(error) {
  const text = error && error.message ? error.message : String(error);
  return text.replace(/\s+/g, ' ').trim() || 'unknown error';
}

export function createFiles(getModule, input) {
  let saveHandle = null;  // the browser's save dialog answered with this
  let saveTarget = null;  // { name, handle } of the save under way

  // The file's first bytes (all the core would read), or why the browser
  // could not read it (moved, changed, a placeholder of a cloud drive).
  async function read(file) {
    const name = entryName(file.name);
    try {
      return { name, bytes: new Uint8Array(await file.slice(0, READ_LIMIT).arrayBuffer()) };
    } catch (error) {
      console.warn('Wellory could not read ' + file.name + ': ' + problemText(error));
      return { name, bytes: null };
    }
  }

  // Puts a file that was read into the working folder; its name there. An
  // unreadable one is an entry that fails to open, so the core refuses it
  // with its own message.
  function put(entry) {
    const FS = getModule().FS;
    FS.writeFile(entry.name, entry.bytes || new Uint8Array(0));
    if (!entry.bytes) {
      const node = FS.lookupPath(entry.name).node;
      node.stream_ops = Object.assign({}, node.stream_ops, {
        open() {
          throw new FS.ErrnoError(EIO);
        },
      });
    }
    return entry.name;
  }

  function pick(request) {
    return new Promise((resolve) => {
      // Every type the request names, its own first.
      input.accept = [request.filterPattern, ...(request.moreFilters || []).map((f) => f.pattern)]
        .map(extensionOf).join(',');
      input.value = '';
      let done = false;
      const finish = (file) => {
        if (done) return;
        done = true;
        input.onchange = null;
        input.oncancel = null;
        // The input lets go of the file once its bytes are taken.
        const taken = file ? read(file).then(put) : Promise.resolve(null);
        taken.then((name) => {
          input.value = '';
          resolve(name);
        }, (error) => {
          console.error(error);
          input.value = '';
          resolve(null);
        });
      };
      input.onchange = () => finish(input.files && input.files[0] ? input.files[0] : null);
      input.oncancel = () => finish(null);
      input.click();
    });
  }

  async function chooseSave(request) {
    saveHandle = null;
    if (typeof window.showSaveFilePicker === 'function') {
      const extension = extensionOf(request.filterPattern);
      try {
        const types = [{ description: request.filterText, accept: { 'application/octet-stream': [extension] } }];
        for (const more of request.moreFilters || []) {
          types.push({ description: more.text, accept: { 'application/octet-stream': [extensionOf(more.pattern)] } });
        }
        saveHandle = await window.showSaveFilePicker({ types });
        return 'P' + saveHandle.name;
      } catch (error) {
        if (error && error.name === 'AbortError') return null;  // cancelled
        // Refused (no user gesture, a policy): the page asks for a name.
        console.warn('Wellory: the save dialog failed: ' + problemText(error));
        saveHandle = null;
      }
    }
    const typed = await askFileName(request.title, request.filterText);
    return typed === null ? null : 'T' + typed;
  }

  async function writeToHandle(handle, bytes) {
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
    } catch (error) {
      // The file keeps what it held before.
      await writable.abort().catch(() => {});
      throw error;
    }
    await writable.close();
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  return {
    // The core's file dialog: a name in the working folder for a load; for
    // a save, 'P' or 'T' and the name (see the platform's side).
    dialog(request) {
      return request.save ? chooseSave(request) : pick(request);
    },
    setSaveTarget(name) {
      saveTarget = { name, handle: saveHandle };
      saveHandle = null;
    },
    read,
    put,
    // The core has written a save: hands it to the browser. Resolves with
    // null, or with the reason it failed.
    async deliverSave(name) {
      const target = saveTarget && saveTarget.name === name ? saveTarget : { name, handle: null };
      saveTarget = null;
      try {
        const bytes = getModule().FS.readFile(name);
        if (target.handle) await writeToHandle(target.handle, bytes);
        else download(name, bytes);
        return null;
      } catch (error) {
        return problemText(error);
      }
    },
    // After each call into the core: nothing stays in the working folder.
    release() {
      const FS = getModule().FS;
      for (const entry of FS.readdir('.')) {
        if (entry !== '.' && entry !== '..') {
          try {
            FS.unlink(entry);
          } catch (error) {
            console.warn('Wellory: ' + problemText(error));
          }
        }
      }
    },
  };
}
