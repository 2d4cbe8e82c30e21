// The menu bar and the context menu, rendered from the core's menu model:
// mnemonics with Alt, grayed items, check and radio marks, nested submenus.
// An open menu is a modal loop: the page runs no frames meanwhile.
import { mnemonicNodes, mnemonicLetter, plainText } from './mnemonic.js';

// env: { bar: the menu bar element, chosen(command or 0): a bar menu closed,
//        blocked(): whether the core is busy, so no bar menu may open }
export function createMenus(env) {
  let barModel = [];
  let popupModel = [];
  let titles = [];
  // Open popups, outermost first: { items, element, rows, highlighted }.
  let stack = [];
  let overlay = null;
  let activeTitle = -1;  // the bar title whose menu is open or armed
  let armed = false;     // Alt alone: the bar has the keyboard, no menu open
  let contextDone = null;  // resolves the context menu's promise
  let returnFocus = null;  // focused before the menus took the keyboard
  let popupCount = 0;      // for the popups' element ids
  // Commands of check items: every one starts checked in the model, and
  // stays a check item while unchecked.
  const checkable = new Set();

  // The page's own items (env.extraItems) close the last menu, after a
  // separator.
  function withExtraItems(bar) {
    const extra = env.extraItems || [];
    if (bar.length === 0 || extra.length === 0) return bar;
    const last = bar[bar.length - 1];
    const added = extra.map((item) => ({ command: item.command, text: item.text, grayed: false, checked: false, radio: false, separator: false, items: [] }));
    const items = [...last.items, { separator: true, command: 0, text: '', items: [] }, ...added];
    return [...bar.slice(0, -1), { ...last, items }];
  }

  function renderBar() {
    env.bar.replaceChildren();
    titles = barModel.map((item, index) => {
      const title = document.createElement('div');
      title.className = 'menu-title';
      title.setAttribute('role', 'menuitem');
      title.setAttribute('aria-haspopup', 'menu');
      title.setAttribute('aria-expanded', 'false');
      title.id = 'menu-title-' + index;
      // One title at a time is in the Tab order (a roving tabindex).
      title.tabIndex = index === 0 ? 0 : -1;
      title.addEventListener('keydown', (event) => titleKey(event, index));
      title.dataset.index = String(index);
      title.dataset.text = plainText(item.text);
      title.append(...mnemonicNodes(item.text));
      title.addEventListener('mousedown', (event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        if (contextDone || env.blocked()) return;
        if (activeTitle === index && stack.length > 0) close(0);
        else openBar(index, false);
      });
      title.addEventListener('mouseenter', () => {
        if (stack.length > 0 && !contextDone && activeTitle !== index) openBar(index, false);
      });
      env.bar.append(title);
      return title;
    });
    markTitle();
  }

  function markTitle() {
    titles.forEach((t, i) => {
      t.classList.toggle('active', i === activeTitle);
      t.setAttribute('aria-expanded', i === activeTitle && stack.length > 0 ? 'true' : 'false');
    });
  }

  function focusTitle(index) {
    titles.forEach((t, i) => {
      t.tabIndex = i === index ? 0 : -1;
    });
    if (titles[index]) titles[index].focus({ preventScroll: true });
  }

  // Keys on a title that has the focus (reached with Tab): the menu bar
  // pattern's arrows, Home and End; Enter, Space or Down opens the menu.
  function titleKey(event, index) {
    if (stack.length > 0 || contextDone) return;
    const n = titles.length;
    const moves = { ArrowRight: index + 1, ArrowLeft: index + n - 1, Home: 0, End: n - 1 };
    if (event.key in moves) {
      event.preventDefault();
      focusTitle(moves[event.key] % n);
    } else if (event.key === 'Enter' || event.key === ' ' || event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!env.blocked()) openBar(index, true);
    }
  }

  function takeFocus() {
    if (returnFocus === null) returnFocus = document.activeElement;
  }

  function giveBackFocus() {
    const element = returnFocus;
    returnFocus = null;
    if (element && element.isConnected && typeof element.focus === 'function') element.focus({ preventScroll: true });
  }

  // A run of items between separators with a radio mark in it is a radio
  // group.
  function inRadioGroup(items, index) {
    let first = index;
    while (first > 0 && !items[first - 1].separator) first--;
    for (let i = first; i < items.length && !items[i].separator; i++) if (items[i].radio) return true;
    return false;
  }

  function roleOf(items, index) {
    const item = items[index];
    if (item.items.length > 0 && item.command === 0) return 'menuitem';
    if (inRadioGroup(items, index)) return 'menuitemradio';
    return checkable.has(item.command) ? 'menuitemcheckbox' : 'menuitem';
  }

  function noteCheckable(items) {
    for (const item of items) {
      if (item.checked && !item.radio && item.command) checkable.add(item.command);
      noteCheckable(item.items);
    }
  }

  function selectable(item) {
    return !item.separator;
  }

  function markOf(item) {
    if (!item.checked) return '';
    return item.radio ? '\u25CF' : '\u2713';
  }

  // name: { labelledBy: an element's id } or { label: text }.
  function buildPopup(items, left, top, name) {
    takeFocus();
    const element = document.createElement('div');
    element.className = 'menu-popup';
    element.setAttribute('role', 'menu');
    element.id = 'menu-popup-' + ++popupCount;
    element.tabIndex = -1;
    if (name.labelledBy) element.setAttribute('aria-labelledby', name.labelledBy);
    else element.setAttribute('aria-label', name.label);
    const level = stack.length;
    const rows = items.map((item, index) => {
      if (item.separator) {
        const sep = document.createElement('div');
        sep.className = 'menu-separator';
        sep.setAttribute('role', 'separator');
        element.append(sep);
        return sep;
      }
      const row = document.createElement('div');
      row.className = 'menu-item' + (item.grayed ? ' grayed' : '');
      const isSub = item.items.length > 0 && item.command === 0;
      const role = roleOf(items, index);
      row.id = element.id + '-' + index;
      row.setAttribute('role', role);
      if (role !== 'menuitem') row.setAttribute('aria-checked', item.checked ? 'true' : 'false');
      if (isSub) {
        row.setAttribute('aria-haspopup', 'menu');
        row.setAttribute('aria-expanded', 'false');
      }
      if (item.grayed) row.setAttribute('aria-disabled', 'true');
      row.dataset.command = String(item.command);
      row.dataset.text = plainText(item.text);
      const mark = document.createElement('span');
      mark.className = 'mark';
      mark.setAttribute('aria-hidden', 'true');  // aria-checked says it
      mark.textContent = markOf(item);
      const label = document.createElement('span');
      label.className = 'label';
      label.append(...mnemonicNodes(item.text));
      row.append(mark, label);
      if (isSub) {
        const arrow = document.createElement('span');
        arrow.className = 'arrow';
        arrow.setAttribute('aria-hidden', 'true');
        arrow.textContent = '\u25B8';
        row.append(arrow);
      }
      row.addEventListener('mouseenter', () => {
        const at = stack.findIndex((p) => p.element === element);
        if (at < 0) return;
        highlight(at, index);
        if (isSub && !item.grayed) openSub(at, index, false);
        else closeAbove(at);
      });
      row.addEventListener('click', (event) => {
        event.preventDefault();
        const at = stack.findIndex((p) => p.element === element);
        if (at >= 0) choose(at, index);
      });
      element.append(row);
      return row;
    });
    element.addEventListener('contextmenu', (event) => event.preventDefault());
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    document.body.append(element);
    // Keep it inside the page, as a platform menu stays on the screen.
    const r = element.getBoundingClientRect();
    if (r.right > window.innerWidth) element.style.left = Math.max(0, window.innerWidth - r.width) + 'px';
    if (r.bottom > window.innerHeight) element.style.top = Math.max(0, window.innerHeight - r.height) + 'px';
    stack.push({ items, element, rows, highlighted: -1, level });
    // The open popup has the focus; its highlighted row is its active
    // descendant.
    element.focus({ preventScroll: true });
    return stack[stack.length - 1];
  }

  function ensureOverlay() {
    if (overlay) return;
    overlay = document.createElement('div');
    overlay.className = 'menu-overlay';
    overlay.addEventListener('mousedown', (event) => {
      event.preventDefault();
      // A press on another bar title switches menus rather than closing.
      const title = titleAt(event.clientX, event.clientY);
      if (title >= 0 && !contextDone) openBar(title, false);
      else close(0);
    });
    overlay.addEventListener('contextmenu', (event) => event.preventDefault());
    document.body.append(overlay);
  }

  function titleAt(x, y) {
    return titles.findIndex((t) => {
      const r = t.getBoundingClientRect();
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
  }

  function removePopups(from) {
    while (stack.length > from) stack.pop().element.remove();
    const top = stack[stack.length - 1];
    if (top) {
      top.rows.forEach((row) => {
        if (row.hasAttribute('aria-expanded')) row.setAttribute('aria-expanded', 'false');
      });
      top.element.focus({ preventScroll: true });
    }
    markTitle();
  }

  function closeAbove(level) {
    removePopups(level + 1);
  }

  function highlight(level, index) {
    const popup = stack[level];
    popup.highlighted = index;
    popup.rows.forEach((row, i) => row.classList.toggle('highlighted', i === index));
    if (popup.rows[index]) popup.element.setAttribute('aria-activedescendant', popup.rows[index].id);
    else popup.element.removeAttribute('aria-activedescendant');
  }

  function firstSelectable(items, from, step) {
    const n = items.length;
    for (let k = 0; k < n; k++) {
      const i = (((from + step * k) % n) + n) % n;
      if (selectable(items[i])) return i;
    }
    return -1;
  }

  function openBar(index, highlightFirst) {
    if (index < 0 || index >= barModel.length) return;
    removePopups(0);
    ensureOverlay();
    armed = false;
    activeTitle = index;
    markTitle();
    const r = titles[index].getBoundingClientRect();
    const popup = buildPopup(barModel[index].items, r.left, r.bottom, { labelledBy: titles[index].id });
    markTitle();
    if (highlightFirst) highlight(0, firstSelectable(popup.items, 0, 1));
  }

  function openSub(level, index, highlightFirst) {
    const popup = stack[level];
    const item = popup.items[index];
    if (stack.length > level + 1 && stack[level + 1].parentIndex === index) return;
    closeAbove(level);
    const r = popup.rows[index].getBoundingClientRect();
    const sub = buildPopup(item.items, r.right - 2, r.top - 3, { labelledBy: popup.rows[index].id });
    popup.rows[index].setAttribute('aria-expanded', 'true');
    sub.parentIndex = index;
    if (highlightFirst) highlight(stack.length - 1, firstSelectable(sub.items, 0, 1));
  }

  function choose(level, index) {
    const item = stack[level].items[index];
    if (!item || item.separator || item.grayed) return;
    if (item.items.length > 0 && item.command === 0) {
      openSub(level, index, true);
      return;
    }
    close(item.command);
  }

  function close(command) {
    removePopups(0);
    if (overlay) overlay.remove();
    overlay = null;
    armed = false;
    activeTitle = -1;
    markTitle();
    giveBackFocus();
    if (contextDone) {
      const done = contextDone;
      contextDone = null;
      done(command);
    } else {
      env.chosen(command);
    }
  }

  function typedLetter(event) {
    if (event.key && event.key.length === 1 && /[a-z0-9]/i.test(event.key)) return event.key.toUpperCase();
    const m = /^(?:Key|Digit|Numpad)([A-Z0-9])$/.exec(event.code);
    return m ? m[1] : '';
  }

  // A letter in an open popup: the one item with it is chosen; several take
  // the highlight in turn.
  function mnemonicInPopup(level, letter) {
    const popup = stack[level];
    const matches = [];
    popup.items.forEach((item, i) => {
      if (selectable(item) && mnemonicLetter(item.text) === letter) matches.push(i);
    });
    if (matches.length === 0) return;
    if (matches.length === 1) {
      highlight(level, matches[0]);
      choose(level, matches[0]);
      return;
    }
    const next = matches.find((i) => i > popup.highlighted);
    highlight(level, next === undefined ? matches[0] : next);
  }

  function barIndexOfLetter(letter) {
    return barModel.findIndex((item) => mnemonicLetter(item.text) === letter);
  }

  function keyInMenus(event) {
    const key = event.key;
    if (key === 'Alt' || key === 'AltGraph') {
      close(0);
      return;
    }
    if (stack.length === 0) {
      // Armed: the bar has the keyboard.
      if (key === 'Escape') close(0);
      else if (key === 'ArrowLeft' || key === 'ArrowRight') {
        const n = barModel.length;
        activeTitle = (activeTitle + (key === 'ArrowRight' ? 1 : n - 1)) % n;
        markTitle();
        focusTitle(activeTitle);
      } else if (key === 'ArrowDown' || key === 'Enter' || key === 'ArrowUp') openBar(activeTitle, true);
      else {
        const index = barIndexOfLetter(typedLetter(event));
        if (index >= 0) openBar(index, true);
      }
      return;
    }
    const level = stack.length - 1;
    const popup = stack[level];
    if (key === 'Escape') {
      if (level > 0) removePopups(level);
      else if (contextDone) close(0);
      else {
        // Back to the armed bar, as on the desktop.
        removePopups(0);
        armed = true;
        focusTitle(activeTitle);
      }
    } else if (key === 'ArrowDown' || key === 'ArrowUp') {
      const step = key === 'ArrowDown' ? 1 : -1;
      const from = popup.highlighted < 0 ? (step > 0 ? 0 : popup.items.length - 1) : popup.highlighted + step;
      highlight(level, firstSelectable(popup.items, from, step));
    } else if (key === 'ArrowRight') {
      const item = popup.items[popup.highlighted];
      if (item && item.items.length > 0 && item.command === 0 && !item.grayed) openSub(level, popup.highlighted, true);
      else if (!contextDone) openBar((activeTitle + 1) % barModel.length, true);
    } else if (key === 'ArrowLeft') {
      if (level > 0) removePopups(level);
      else if (!contextDone) openBar((activeTitle + barModel.length - 1) % barModel.length, true);
    } else if (key === 'Enter') {
      if (popup.highlighted >= 0) choose(level, popup.highlighted);
    } else {
      const letter = typedLetter(event);
      if (letter) mnemonicInPopup(level, letter);
    }
  }

  return {
    setModels(bar, popup) {
      const sameBar = JSON.stringify(bar.map((i) => i.text)) === JSON.stringify(barModel.map((i) => i.text));
      barModel = withExtraItems(bar);
      popupModel = popup;
      noteCheckable(barModel);
      noteCheckable(popupModel);
      if (!sameBar || titles.length === 0) renderBar();
    },
    isOpen() {
      return armed || stack.length > 0;
    },
    // Alt with a letter: that menu opens with its first item highlighted.
    openByLetter(event) {
      const index = barIndexOfLetter(typedLetter(event));
      if (index < 0) return false;
      openBar(index, true);
      return true;
    },
    // Alt pressed and released alone: the bar takes the keyboard.
    arm() {
      if (barModel.length === 0) return;
      takeFocus();
      ensureOverlay();
      armed = true;
      activeTitle = 0;
      markTitle();
      focusTitle(0);
    },
    key: keyInMenus,
    // The context menu at a point of the page; resolves with the chosen
    // command, 0 for none.
    openContext(x, y) {
      return new Promise((resolve) => {
        removePopups(0);
        contextDone = resolve;
        ensureOverlay();
        const popup = buildPopup(popupModel, x, y, { label: 'Context menu' });
        popup.context = true;
      });
    },
  };
}
