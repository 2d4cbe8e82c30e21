// The page around the editor's core: it starts the module, runs a frame per
// animation callback when one is due, sizes and draws the picture, and turns
// the browser's events into the core's. The core is called one call at a
// time; a call may be suspended in a modal wait (a dialog, a message box, a
// file dialog, the context menu), and nothing else enters it until it ends.
import { createKeys } from './keys.js';
import { createMenus } from './menus.js';
import { chooseFromList, createTemplateDialogs, messageBox } from './dialogs.js';
import { createFiles } from './files.js';
import { pictureLayout, roomInFramePixels, toCssPixels, toFramePixels } from './picture.js';
import { createTouch } from './touch.js';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const statusLine = $('status');

let module = null;
let busy = false;       // a call into the core is under way (maybe suspended)
let ended = false;      // File > Exit ended the editor
let changed = false;    // the status line's changed mark
const waiting = [];     // core calls that came while it was busy
let pendingFit = false;
let statusTopic = null;  // what the status line was last announced for
const statusValues = $('status-values');
const demoLink = $('demo-link');
const statusFile = $('status-file');
const statusPadding = 12;  // the status line's padding, left and right
const measureContext = document.createElement('canvas').getContext('2d');
let clientWidth = 0;     // the picture's size in frame pixels
let clientHeight = 0;
let layout = pictureLayout(0, 0, 1);
let lastFrame = null;   // { pointer, width, height } of the picture shown
let canvasShowsLast = false;  // the canvas holds that picture, all of it
const offscreen = document.createElement('canvas');
const offscreenContext = offscreen.getContext('2d', { alpha: false });

// Figures for scripts/bench-web.sh, and for the tests the frame count at
// which each key event reached the core's queue and each context menu
// opened.
const stats = { callbacks: 0, frames: 0, frameMs: [], firstFrameAt: 0, keys: [], contextMenus: [] };
window.welloryStats = stats;

// The page's own command: no command of the core is negative.
const DEMO_COMMAND = -1;

const keys = createKeys();
const files = createFiles(() => module, $('file-input'));
const dialogs = createTemplateDialogs(() => {
  const r = canvas.getBoundingClientRect();
  return { x: r.left, y: r.top };
});
const menus = createMenus({
  bar: $('menubar'),
  blocked: () => busy || ended,
  chosen(command) {
    keys.modalEnded();
    if (command === DEMO_COMMAND) openDemo();
    else if (command) callCore('wellory_command', ['number'], [command]);
  },
  // The page's own item, at the end of the Help menu.
  extraItems: [{ text: 'Load the &Demo Levels', command: DEMO_COMMAND }],
});

// --- calls into the core ---

// One call into the core; resolves with its result once it, and what the
// page does after it, is over.
// prepare, when given, runs first (it puts a dropped file in place).
function enter(name, types, args, prepare) {
  busy = true;
  let result;
  try {
    if (prepare) prepare();
    result = module.ccall(name, 'number', types, args, { async: true });
  } catch (error) {
    busy = false;
    console.error(error);
    return Promise.resolve(0);
  }
  return Promise.resolve(result).then(afterCore, (error) => {
    busy = false;
    console.error(error);
    return 0;
  });
}

// A call that waits its turn when the core is busy or a menu is open.
function callCore(name, types, args, prepare) {
  if (ended) return;
  wake();
  if (busy || menus.isOpen()) waiting.push([name, types, args, prepare]);
  else enter(name, types, args, prepare);
}

function afterCore(result) {
  files.release();
  busy = false;
  if (ended) return result;
  if (pendingFit) {
    pendingFit = false;
    fit();
  }
  readStatus();
  runWaiting();
  return result;
}

function runWaiting() {
  if (!busy && waiting.length > 0 && !menus.isOpen()) enter(...waiting.shift());
}

// The status line's text and its changed mark, as the core words them.
function readStatus() {
  if (!module._wellory_status) return;
  // The line's width as last laid out: reading it here would make the
  // browser lay out the page again on every frame.
  const width = Math.max(0, layout.cssWidth - statusPadding);
  const [text, values, file] = module.UTF8ToString(module._wellory_status(width)).split('\n');
  if (statusLine.title !== text) statusLine.title = text;
  if (statusValues.textContent !== values) statusValues.textContent = values;
  if (statusFile.textContent !== file) statusFile.textContent = file;
  const topic = module.UTF8ToString(module._wellory_status_topic());
  if (topic !== statusTopic) {
    statusTopic = topic;
    $('status-announcer').textContent = text;
  }
  changed = module._wellory_changed() !== 0;
  touch.setMode(module.UTF8ToString(module._wellory_mode_name()));
  // The link beside the menus gives way once a file is loaded; the Help
  // menu keeps the demo levels within reach.
  const hasFile = module._wellory_has_file() !== 0;
  if (demoLink.hidden !== hasFile) demoLink.hidden = hasFile;
}

function openDemo() {
  canvas.focus({ preventScroll: true });  // the keys are the editor's again
  callCore('wellory_open_demo', [], []);
}

// --- frames ---

// The display's refresh rate, from the median time between the first
// callbacks; the pacer takes it as a desktop front end takes the screen's.
const callbackTimes = [];
function measureRefresh(time) {
  if (callbackTimes.length > 40) return;
  callbackTimes.push(time);
  if (callbackTimes.length <= 40) return;
  const gaps = callbackTimes.slice(1).map((t, i) => t - callbackTimes[i]).sort((a, b) => a - b);
  const median = gaps[gaps.length >> 1];
  if (median > 0) module.ccall('wellory_refresh_rate', null, ['number'], [1000 / median]);
}

// --- sleeping while nothing changes ---

// After this many frames in a row that showed nothing new, with no key or
// button down, the page asks for no more animation callbacks until an input
// event comes; it still runs a frame every WAKE_MS for what the clock alone
// changes (a notice leaving the status line).
const STILL_FRAMES = 30;
const WAKE_MS = 1000;
let stillFrames = 0;
let presented = false;  // the frame under way showed something new
let sleeping = false;
let wakeTimer = 0;
const held = new Set();  // keys down, by code
let buttonsDown = 0;

function canSleep() {
  return !busy && !menus.isOpen() && waiting.length === 0 && stillFrames >= STILL_FRAMES &&
    held.size === 0 && buttonsDown === 0 && !pendingFit;
}

function sleep() {
  sleeping = true;
  stats.sleeping = true;
  wakeTimer = setTimeout(() => {
    wake();
    stillFrames = STILL_FRAMES - 1;  // one frame, then asleep again if it is still
  }, WAKE_MS);
}

// Something happened: frames run again.
function wake() {
  stillFrames = 0;
  if (!sleeping) return;
  sleeping = false;
  stats.sleeping = false;
  clearTimeout(wakeTimer);
  requestAnimationFrame(onAnimationFrame);
}

function onAnimationFrame(time) {
  if (ended) return;
  if (canSleep()) {
    sleep();
    return;
  }
  requestAnimationFrame(onAnimationFrame);
  if (!busy) measureRefresh(time);
  if (busy || menus.isOpen()) return;
  // Not every change of the ratio tells its media query (a screen's
  // emulation, some zoom steps): checked here as well.
  if (layout.ratio !== ratio()) fit();
  stats.callbacks++;
  if (waiting.length > 0) {
    runWaiting();
    return;
  }
  const started = performance.now();
  presented = false;
  enter('wellory_tick', ['number'], [time]).then((ran) => {
    if (!ran) return;
    stillFrames = presented ? 0 : stillFrames + 1;
    stats.frames++;
    if (stats.frames === 1) {
      stats.firstFrameAt = performance.now();
      keepForOffline();
    }
    if (stats.frameMs.length < 10000) stats.frameMs.push(performance.now() - started);
  });
}

// --- the picture ---

function ratio() {
  const r = window.devicePixelRatio;
  return Number.isFinite(r) && r > 0 ? r : 1;
}

// The page's room for the picture in frame pixels: its width, and its height
// less the menu bar and the status line.
function area() {
  const width = document.documentElement.clientWidth;
  const bar = Math.ceil($('bar').getBoundingClientRect().height);
  const status = Math.ceil(statusLine.getBoundingClientRect().height) +
    Math.ceil($('touch-keys').getBoundingClientRect().height);
  return roomInFramePixels(Math.max(0, Math.floor(width)), Math.max(0, Math.floor(window.innerHeight - bar - status)), ratio());
}

function fit() {
  wake();
  if (busy) {
    pendingFit = true;
    return;
  }
  const [width, height] = area();
  module.ccall('wellory_fit', null, ['number', 'number'], [width, height]);
  sizeBacking();
}

function sizeBacking() {
  layout = pictureLayout(clientWidth, clientHeight, ratio());
  canvasShowsLast = false;  // the next picture is drawn whole
  stats.layout = layout;
  canvas.style.width = layout.cssWidth + 'px';
  canvas.style.height = layout.cssHeight + 'px';
  // The status line spans the picture, never more, so its text is cut short
  // on a narrow page rather than widening it; the menu bar keeps one line.
  statusLine.style.width = layout.cssWidth + 'px';
  if (canvas.width !== layout.backingWidth || canvas.height !== layout.backingHeight) {
    canvas.width = layout.backingWidth;
    canvas.height = layout.backingHeight;
    redraw();
  }
}

// A change of the device pixel ratio (another screen, the browser's zoom)
// without a resize: the picture is fitted and drawn again.
function watchPixelRatio() {
  const query = window.matchMedia('(resolution: ' + ratio() + 'dppx)');
  query.addEventListener('change', () => {
    fit();
    watchPixelRatio();
  }, { once: true });
}

// Draws the last frame again (after the canvas was resized); the core keeps
// its pixels until it presents the next one.
function redraw() {
  if (lastFrame) draw(lastFrame.pointer, lastFrame.width, lastFrame.height, null);
}

// Draws the frame's pixels: only part ([x, y, width, height] in frame pixels,
// what changed since the last frame) when the canvas shows that last frame
// as it is, else the whole picture.
function draw(pointer, width, height, part) {
  const whole = !canvasShowsLast || !part;
  canvasShowsLast = false;
  if (width <= 0 || height <= 0) return;
  const [x, y, w, h] = whole ? [0, 0, width, height] : part;
  const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, width * height * 4);
  const image = new ImageData(pixels, width, height);
  if (layout.k === 1 && canvas.width === width && canvas.height === height) {
    context.putImageData(image, 0, 0, x, y, w, h);
    canvasShowsLast = true;
    return;
  }
  if (width !== layout.width || height !== layout.height) return;  // a new size is on its way
  if (whole) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  if (layout.k === 1) {
    context.putImageData(image, layout.left, layout.top, x, y, w, h);
    canvasShowsLast = true;
    return;
  }
  // Device pixels per frame pixel other than one: nearest neighbour.
  if (offscreen.width !== width || offscreen.height !== height) {
    offscreen.width = width;
    offscreen.height = height;
  }
  offscreenContext.putImageData(image, 0, 0, x, y, w, h);
  context.imageSmoothingEnabled = false;
  const k = layout.k;
  context.drawImage(offscreen, x, y, w, h, layout.left + x * k, layout.top + y * k, w * k, h * k);
  canvasShowsLast = true;
}

// --- what the core asks of the page (the platform's calls) ---

const page = {
  // A copy of the text in the module's heap, which the core frees.
  cString(text) {
    const size = module.lengthBytesUTF8(text) + 1;
    const copy = module._malloc(size);
    module.stringToUTF8(text, copy, size);
    return copy;
  },
  takeKeyEvents: (heap32, index, max) => keys.take(heap32, index, max),
  isForeground: () => document.hasFocus() && !document.hidden && !ended,
  present(pointer, width, height, x, y, w, h) {
    presented = true;
    lastFrame = { pointer, width, height };
    draw(pointer, width, height, [x, y, w, h]);
  },
  setTitle(title) {
    document.title = title;
  },
  textWidth(text) {
    if (!measureContext.fontSet) {
      measureContext.font = getComputedStyle(statusLine).font;
      measureContext.fontSet = true;
    }
    return measureContext.measureText(text).width;
  },
  deliverSave: (name) => files.deliverSave(name),
  setClientSize(width, height) {
    clientWidth = width;
    clientHeight = height;
    sizeBacking();
  },
  setMenus: (bar, popup) => menus.setModels(bar, popup),
  trackContextMenu(x, y) {
    stats.contextMenus.push(stats.frames);
    const r = canvas.getBoundingClientRect();
    const [cssX, cssY] = toCssPixels(layout, x, y);
    return menus.openContext(r.left + cssX, r.top + cssY);
  },
  messageBox,
  chooseFromList,
  fileDialog: (request) => files.dialog(request),
  setSaveTarget: (path) => files.setSaveTarget(path),
  openDialog: (template) => dialogs.open(template),
  nextDialogCommand: () => dialogs.nextCommand(),
  dialogText: (id) => dialogs.text(id),
  setDialogText: (id, text) => dialogs.setText(id, text),
  setDialogCheck: (id, checked) => dialogs.setCheck(id, checked),
  enableDialogItem: (id, enabled) => dialogs.enable(id, enabled),
  closeDialog: () => dialogs.close(),
  ended() {
    ended = true;
    changed = false;
    document.title = 'Wellory';
    $('editor').hidden = true;
    $('ended').hidden = false;
  },
};

// --- events ---

function mouseFlags(event) {
  let flags = 0;
  if (event.buttons & 1) flags |= 0x0001;
  if (event.buttons & 2) flags |= 0x0002;
  if (event.buttons & 4) flags |= 0x0010;
  if (event.shiftKey) flags |= 0x0004;
  if (event.ctrlKey) flags |= 0x0008;
  return flags;
}

// Mouse messages reach the core between frames; during a modal loop they go
// to the modal window, so they are dropped here.
function mouse(event, message) {
  buttonsDown = event.buttons;
  const r = canvas.getBoundingClientRect();
  mouseAt(message, event.clientX - r.left, event.clientY - r.top, mouseFlags(event));
}

// A mouse message at a point of the canvas in CSS pixels.
function mouseAt(message, cssX, cssY, flags) {
  wake();
  if (busy || ended || menus.isOpen() || !module) return;
  const [x, y] = toFramePixels(layout, cssX, cssY);
  if (x < 0 || y < 0 || x >= clientWidth || y >= clientHeight) return;
  module.ccall('wellory_mouse', null, ['number', 'number', 'number', 'number'], [message, x, y, flags]);
}

function logKey(kind, code, repeat) {
  if (stats.keys.length < 1000) stats.keys.push([kind, code, repeat, stats.frames]);
}

const touch = createTouch({
  panel: $('touch-keys'),
  canvas,
  keys: {
    // The on-screen keys act as the keyboard's do: not while a menu or a
    // modal wait has the input.
    press(code) {
      wake();
      if (ended || busy || menus.isOpen()) return;
      held.add(code);
      keys.press(code, false);
    },
    release(code) {
      wake();
      held.delete(code);
      keys.release(code);
    },
  },
  logKey: (kind, code) => logKey(kind, code, false),
  mouse: mouseAt,
});

const BUTTON_DOWN = { 0: 1, 2: 2, 1: 3 };
const BUTTON_UP = { 0: 4, 2: 5, 1: 6 };

function editorHasKeyboard() {
  const active = document.activeElement;
  return !document.querySelector('dialog[open]') && (active === document.body || active === canvas || active === null);
}

let altAlone = false;

function onKeyDown(event) {
  if (ended || !module) return;
  wake();
  if (menus.isOpen()) {
    event.preventDefault();
    menus.key(event);
    return;
  }
  if (!editorHasKeyboard()) return;
  if (event.key === 'Alt') {
    altAlone = true;
    event.preventDefault();
    return;
  }
  altAlone = false;
  if (event.altKey && !event.ctrlKey && !event.metaKey) {
    // Alt with a letter is the menu's, never the shape's.
    if (!busy && menus.openByLetter(event)) event.preventDefault();
    return;
  }
  const taken = keys.press(event.code, event.repeat);
  if (taken) held.add(event.code);
  if (taken && stats.keys.length < 1000) stats.keys.push(['down', event.code, event.repeat, stats.frames]);
  // The browser's own use of the editor's keys (Backspace, F1, Space and
  // the arrows scrolling) gives way while the editor has the keyboard.
  if (taken && !event.ctrlKey && !event.metaKey) event.preventDefault();
}

function onKeyUp(event) {
  // Releases count wherever they happen.
  wake();
  held.delete(event.code);
  keys.release(event.code);
  if (stats.keys.length < 1000) stats.keys.push(['up', event.code, false, stats.frames]);
  if (event.key === 'Alt' && altAlone && !busy && !ended && editorHasKeyboard() && !menus.isOpen()) {
    event.preventDefault();
    menus.arm();
  }
  altAlone = false;
}

function installEvents() {
  // Fingers come as pointer events; taking them keeps the browser from
  // making mouse events of them too.
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    canvas.addEventListener(type, (event) => {
      if (touch.pointer(event) && type === 'pointerdown') canvas.focus({ preventScroll: true });
    });
  }
  new ResizeObserver(() => fit()).observe($('touch-keys'));
  canvas.addEventListener('mousemove', (event) => mouse(event, 0));
  canvas.addEventListener('mousedown', (event) => {
    canvas.focus({ preventScroll: true });
    if (BUTTON_DOWN[event.button]) mouse(event, BUTTON_DOWN[event.button]);
  });
  canvas.addEventListener('mouseup', (event) => {
    if (BUTTON_UP[event.button]) mouse(event, BUTTON_UP[event.button]);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // A button let go outside the picture is up all the same.
  window.addEventListener('mouseup', (event) => {
    buttonsDown = event.buttons;
    wake();
  });
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('blur', () => {
    wake();
    held.clear();
    buttonsDown = 0;
    keys.allLost();
    if (stats.keys.length < 1000) stats.keys.push(['lost', '', false, stats.frames]);
  });
  document.addEventListener('visibilitychange', () => {
    wake();
    if (document.hidden) {
      held.clear();
      keys.allLost();
    }
  });
  // The browser may drop a canvas's pixels (short of memory, in a tab in the
  // background) and give it back blank: the whole picture again, since the
  // core hands over only what changes.
  canvas.addEventListener('contextrestored', redraw);
  window.addEventListener('resize', fit);
  // The menu bar wraps on a narrow page, and the status line may change
  // height: both take room from the picture.
  new ResizeObserver(() => fit()).observe($('bar'));
  window.addEventListener('beforeunload', (event) => {
    if (!changed || ended) return;
    event.preventDefault();
    event.returnValue = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file || ended) return;
    // Read now, put in the working folder just before the core opens it.
    const entry = await files.read(file);
    callCore('wellory_open_path', ['string'], [entry.name], () => files.put(entry));
  });
  $('demo-link').addEventListener('click', (event) => {
    event.preventDefault();
    openDemo();
  });
}

// --- start ---

createWellory({ page, locateFile: (name) => name }).then((instance) => {
  module = instance;
  window.welloryModule = instance;  // for the tests and the console
  keys.setMap(JSON.parse(module.UTF8ToString(module._wellory_key_map())));
  const [width, height] = area();
  module.ccall('wellory_start', null, ['number', 'number'], [width, height]);
  readStatus();
  fit();  // the menu bar has its titles now
  installEvents();
  watchPixelRatio();
  canvas.focus({ preventScroll: true });
  if (new URLSearchParams(window.location.search).has('demo')) callCore('wellory_open_demo', [], []);
  requestAnimationFrame(onAnimationFrame);
}, (error) => console.error(error));

// The page's files stay cached for use offline and as an installed app. Done
// once the first frame is shown: the app's icons and the cache's copies of
// the files would share the link with the first visit's download.
function keepForOffline() {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'wellory.webmanifest';
  document.head.append(manifest);
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.warn('Wellory will not work offline: ' + error);
  });
}
