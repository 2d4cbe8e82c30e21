// Files: the browser's file picker and drops put a file's bytes into the
// module's file system, where the core's file commands read them; a save
// written there is then handed to the browser's save dialog or downloaded.
import { askFileName, messageBox } from './dialogs.js';

const CHOSEN = '/files/';
const SAVED = '/save/';

// "*.118" -> ".118"
function extensionOf(pattern) {
  return pattern.startsWith('*') ? pattern.slice(1) : pattern;
}

// A name the module's file system can hold as one entry.
function entryName(name) {
  const cleaned = name.replace(/[/\\]/g, '_');
  return cleaned === '' || cleaned === '.' || cleaned === '..' ? 'file' : cleaned;
}

export function createFiles(getModule, input) {
  let saveHandle = null;  // the browser's save dialog answered with this
  let saveTarget = null;  // { path, handle } of the save under way

  async function store(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const path = CHOSEN + entryName(file.name);
    getModule().FS.writeFile(path, bytes);
    return path;
  }

  function pick(request) {
    return new Promise((resolve) => {
      // Every type the request names, its own first.
      input.accept = [request.filterPattern, ...(request.moreFilters || []).map((f) => f.pattern)]
        .map(extensionOf).join(',');
      input.value = '';
      let done = false;
      const finish = async (file) => {
        if (done) return;
        done = true;
        input.onchange = null;
        input.oncancel = null;
        resolve(file ? await store(file) : null);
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
      } catch (error) {
        return null;  // cancelled
      }
      return 'P' + saveHandle.name;
    }
    const typed = await askFileName(request.title, request.filterText);
    return typed === null ? null : 'T' + typed;
  }

  return {
    // The core's file dialog: a path of the module's file system for a load;
    // for a save, 'P' or 'T' and the name (see the platform's side).
    dialog(request) {
      return request.save ? chooseSave(request) : pick(request);
    },
    setSaveTarget(path) {
      saveTarget = { path, handle: saveHandle };
      saveHandle = null;
    },
    store,
    // After the core's command: hands a file it saved to the browser.
    async deliver() {
      const target = saveTarget;
      saveTarget = null;
      if (!target) return;
      const FS = getModule().FS;
      let bytes;
      try {
        bytes = FS.readFile(target.path);
        FS.unlink(target.path);
      } catch (error) {
        return;  // nothing was written; the core has said so
      }
      const name = target.path.slice(SAVED.length);
      if (target.handle) {
        try {
          const writable = await target.handle.createWritable();
          await writable.write(bytes);
          await writable.close();
        } catch (error) {
          await messageBox('Could not save "' + name + '"', 'Wellory', 0, 0);
        }
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },
  };
}
