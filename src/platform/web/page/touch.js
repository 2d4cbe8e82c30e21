// Touch: a panel of on-screen keys for the screen shown (a key held down by a
// finger is held, as a key on the keyboard), and a long press on the picture
// as the right button (the context menu, exchanging levels). Shown once the
// page is used by touch, or from the start on a touch screen.

// [label, KeyboardEvent.code, what it does] per screen.
const MOVE_AND_TURN = [
  ['\u2190', 'ArrowLeft', 'Left'], ['\u2191', 'ArrowUp', 'Up'], ['\u2193', 'ArrowDown', 'Down'],
  ['\u2192', 'ArrowRight', 'Right'], ['Z', 'KeyZ', 'Turn left'], ['X', 'KeyX', 'Turn right'],
];
const PANELS = {
  ShapeView: [
    ...MOVE_AND_TURN,
    ['+', 'NumpadAdd', 'Larger picture'], ['\u2212', 'NumpadSubtract', 'Smaller picture'],
    ['Ins', 'Insert', 'Scale up'], ['Del', 'Delete', 'Scale down'],
    ['W', 'KeyW', 'Y origin up'], ['S', 'KeyS', 'Y origin down'],
    ['Q', 'KeyQ', 'Eye up'], ['A', 'KeyA', 'Eye down'],
    ['F1', 'F1', 'Levels'], ['F2', 'F2', 'New shape'],
  ],
  SegmentEdit: [
    ...MOVE_AND_TURN,
    ['Space', 'Space', 'Next segment'], ['PgUp', 'PageUp', 'Longer'], ['PgDn', 'PageDown', 'Shorter'],
  ],
};

const LONG_PRESS_MS = 500;
const SLOP_PX = 10;  // a finger that moves further is dragging, not pressing

// env: { panel: element, keys: the key queue, logKey(kind, code),
//        mouse(message, x, y, flags): a mouse message at client coordinates,
//        canvas }
export function createTouch(env) {
  let used = window.matchMedia('(pointer: coarse)').matches;
  let shownFor = null;
  let mode = 'Attract';

  function render() {
    const wanted = used && PANELS[mode] ? mode : '';
    if (wanted === shownFor) return;
    shownFor = wanted;
    env.panel.replaceChildren();
    env.panel.hidden = !wanted;
    if (!wanted) return;
    for (const [label, code, name] of PANELS[wanted]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'touch-key';
      button.textContent = label;
      button.title = name;
      button.setAttribute('aria-label', name + ' (' + label + ')');
      button.dataset.code = code;
      holdable(button, code);
      env.panel.append(button);
    }
  }

  // Down while a finger (or the mouse) is on it; up when it lifts or leaves.
  function holdable(button, code) {
    let pointer = null;
    const up = (event) => {
      if (event.pointerId !== pointer) return;
      pointer = null;
      button.classList.remove('down');
      env.keys.release(code);
      env.logKey('up', code);
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (pointer !== null) return;
      pointer = event.pointerId;
      button.setPointerCapture(event.pointerId);
      button.classList.add('down');
      env.keys.press(code, false);
      env.logKey('down', code);
    });
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // A finger on the picture: a tap is a left click; held still for
  // LONG_PRESS_MS it is the right button until it lifts; moved, it drags
  // with the left button.
  let press = null;  // { id, x, y, timer, state: 'waiting' | 'right' | 'left' }

  function point(event) {
    const r = env.canvas.getBoundingClientRect();
    return [event.clientX - r.left, event.clientY - r.top];
  }

  function fingerDown(event) {
    if (press) return;
    const [x, y] = point(event);
    press = { id: event.pointerId, x, y, state: 'waiting' };
    press.timer = setTimeout(() => {
      if (!press || press.state !== 'waiting') return;
      press.state = 'right';
      env.mouse(0, press.x, press.y, 0);
      env.mouse(2, press.x, press.y, 0x0002);
    }, LONG_PRESS_MS);
  }

  function fingerMove(event) {
    if (!press || event.pointerId !== press.id) return;
    const [x, y] = point(event);
    if (press.state === 'waiting' && Math.hypot(x - press.x, y - press.y) > SLOP_PX) {
      clearTimeout(press.timer);
      press.state = 'left';
      env.mouse(0, press.x, press.y, 0);
      env.mouse(1, press.x, press.y, 0x0001);
    }
    if (press.state === 'left') env.mouse(0, x, y, 0x0001);
  }

  function fingerUp(event) {
    if (!press || event.pointerId !== press.id) return;
    clearTimeout(press.timer);
    const [x, y] = point(event);
    if (press.state === 'waiting') {
      env.mouse(0, press.x, press.y, 0);
      env.mouse(1, press.x, press.y, 0x0001);
      env.mouse(4, press.x, press.y, 0);
    } else if (press.state === 'right') {
      env.mouse(5, x, y, 0);
    } else {
      env.mouse(4, x, y, 0);
    }
    press = null;
  }

  return {
    // Pointer events on the picture; true when a finger's was taken here.
    pointer(event) {
      if (event.pointerType !== 'touch') return false;
      event.preventDefault();
      if (!used) {
        used = true;
        render();
      }
      if (event.type === 'pointerdown') fingerDown(event);
      else if (event.type === 'pointermove') fingerMove(event);
      else if (event.type === 'pointercancel') {
        if (press) clearTimeout(press.timer);
        press = null;
      } else fingerUp(event);
      return true;
    },
    // The screen the core shows, after each call into it.
    setMode(name) {
      if (name === mode) return;
      mode = name;
      render();
    },
  };
}
