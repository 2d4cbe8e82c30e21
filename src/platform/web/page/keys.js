// The keyboard: key events become a queue that the core takes before it runs
// anything, so the key state changes in the order the events came. The
// rules for what a press or a held key is belong to the core; here a key is
// only named by its physical position (KeyboardEvent.code).

const PRESS = 1;
const RELEASE = 2;
const ALL_LOST = 3;
const MODAL_ENDED = 4;

export function createKeys() {
  const queue = [];
  let virtualKeys = {};
  return {
    setMap(map) {
      virtualKeys = map;
    },
    virtualKey(code) {
      return virtualKeys[code] || 0;
    },
    press(code, repeat) {
      const key = virtualKeys[code];
      if (key) queue.push(PRESS, key, repeat ? 1 : 0);
      return !!key;
    },
    release(code) {
      const key = virtualKeys[code];
      if (key) queue.push(RELEASE, key, 0);
    },
    allLost() {
      queue.push(ALL_LOST, 0, 0);
    },
    modalEnded() {
      queue.push(MODAL_ENDED, 0, 0);
    },
    // Moves up to max events (three ints each) into heap32 at index.
    take(heap32, index, max) {
      const count = Math.min(max, queue.length / 3);
      for (let i = 0; i < count * 3; i++) heap32[index + i] = queue[i];
      queue.splice(0, count * 3);
      return count;
    },
  };
}
