// Modal dialogs: the parameter dialogs built from the core's templates (the
// core's procedure decides what every button does and when the dialog
// closes), message boxes, and the name asked for a download.
import { mnemonicNodes } from './mnemonic.js';

const IDCANCEL = 2;  // what Esc sends a dialog's procedure
const BN_CLICKED = 0;

// Answers of a message box, as the core reads them.
const OK = 0;
const CANCEL = 1;
const YES = 2;
const NO = 3;
const DISMISSED = -1;

const ICONS = {
  0: '<svg width="32" height="32" viewBox="0 0 32 32" role="img" aria-label="warning"><path d="M16 2 31 29H1Z" fill="#f5c400" stroke="#8a6d00"/><rect x="14.5" y="10" width="3" height="11" fill="#000"/><rect x="14.5" y="23" width="3" height="3" fill="#000"/></svg>',
  1: '<svg width="32" height="32" viewBox="0 0 32 32" role="img" aria-label="question"><circle cx="16" cy="16" r="14" fill="#1e6fd0" stroke="#0b3f80"/><text x="16" y="23" font-size="20" font-family="sans-serif" font-weight="bold" fill="#fff" text-anchor="middle">?</text></svg>',
};

let idCount = 0;  // for the ids that name dialogs by their parts

function newId(kind) {
  return 'wellory-' + kind + '-' + ++idCount;
}

// A dialog named by its caption.
function windowDialog(className, captionText) {
  const dialog = document.createElement('dialog');
  dialog.className = 'window ' + className;
  const caption = document.createElement('div');
  caption.className = 'caption';
  caption.id = newId('caption');
  caption.textContent = captionText;
  dialog.setAttribute('aria-labelledby', caption.id);
  dialog.append(caption);
  return dialog;
}

// icon: 0 warning, 1 question; buttons: 0 OK, 1 OK/Cancel, 2 Yes/No.
export function messageBox(text, captionText, icon, buttons) {
  return new Promise((resolve) => {
    const dialog = windowDialog('message-box', captionText);
    dialog.setAttribute('role', 'alertdialog');
    const body = document.createElement('div');
    body.className = 'body';
    const iconElement = document.createElement('span');
    iconElement.className = 'icon';
    iconElement.innerHTML = ICONS[icon] || ICONS[0];
    const textElement = document.createElement('div');
    textElement.className = 'text';
    textElement.id = newId('text');
    textElement.textContent = text;
    dialog.setAttribute('aria-describedby', textElement.id);
    body.append(iconElement, textElement);
    const row = document.createElement('div');
    row.className = 'buttons';
    const choices = buttons === 1 ? [['OK', OK], ['Cancel', CANCEL]] : buttons === 2 ? [['&Yes', YES], ['&No', NO]] : [['OK', OK]];
    let finished = false;
    const finish = (answer) => {
      if (finished) return;
      finished = true;
      dialog.close();
      dialog.remove();
      resolve(answer);
    };
    const elements = choices.map(([label, answer]) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.append(...mnemonicNodes(label));
      button.dataset.answer = String(answer);
      button.addEventListener('click', () => finish(answer));
      row.append(button);
      return button;
    });
    dialog.addEventListener('keydown', (event) => {
      const letter = event.key.length === 1 ? event.key.toUpperCase() : '';
      if (buttons === 2 && (letter === 'Y' || letter === 'N')) {
        event.preventDefault();
        finish(letter === 'Y' ? YES : NO);
      }
    });
    // Esc, or the dialog closed some other way: the core decides what that means.
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      finish(DISMISSED);
    });
    dialog.append(body, row);
    document.body.append(dialog);
    dialog.showModal();
    elements[0].focus();
  });
}

// A modal form of the page's own: its fields, then a row of okText and
// Cancel. Resolves with submitted() for OK or Enter, with cancelled for
// Cancel or Esc.
function askInForm(className, title, okText, fields, submitted, cancelled, focused) {
  return new Promise((resolve) => {
    const dialog = windowDialog(className, title);
    const form = document.createElement('form');
    form.method = 'dialog';
    const row = document.createElement('div');
    row.className = 'buttons';
    const ok = document.createElement('button');
    ok.type = 'submit';
    ok.textContent = okText;
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = 'Cancel';
    row.append(ok, cancel);
    form.append(...fields, row);
    dialog.append(form);
    let finished = false;
    const finish = (answer) => {
      if (finished) return;
      finished = true;
      dialog.close();
      dialog.remove();
      resolve(answer);
    };
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      finish(submitted());
    });
    cancel.addEventListener('click', () => finish(cancelled));
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      finish(cancelled);
    });
    document.body.append(dialog);
    dialog.showModal();
    focused.focus();
  });
}

// A list to choose one item from (which member of a ROM set to edit): OK,
// Enter or a double click take the selected item; Cancel or Esc give -1.
export function chooseFromList(request) {
  const label = document.createElement('label');
  label.textContent = request.text;
  const list = document.createElement('select');
  list.size = Math.min(Math.max(request.items.length, 2), 10);
  list.id = 'choose-list';
  request.items.forEach((item, index) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = item;
    list.append(option);
  });
  list.selectedIndex = 0;
  label.append(list);
  list.addEventListener('dblclick', () => list.form.requestSubmit());
  return askInForm('choose-dialog', request.title, 'OK', [label], () => list.selectedIndex, -1, list);
}

// One template dialog at a time: the core opens it, then waits for its
// commands one by one until its procedure ends it.
export function createTemplateDialogs(origin) {
  let open = null;  // { dialog, items: Map id -> element, commands: [], waiting }

  function send(id, code) {
    if (!open) return;
    const command = id * 65536 + code;
    if (open.waiting) {
      const waiting = open.waiting;
      open.waiting = null;
      waiting(command);
    } else {
      open.commands.push(command);
    }
  }

  function place(element, c) {
    element.classList.add('control');
    element.style.left = c.x + 'px';
    element.style.top = c.y + 'px';
    element.style.width = c.width + 'px';
    element.style.height = c.height + 'px';
  }

  function makeControl(c) {
    let element;
    let input = null;
    switch (c.kind) {
      case 'edit':
        element = input = document.createElement('input');
        input.type = 'text';
        input.spellcheck = false;
        input.autocomplete = 'off';
        if (c.digits) {
          input.inputMode = 'numeric';
          // Only digits can be typed into this field.
          input.addEventListener('beforeinput', (event) => {
            if (event.data && /[^0-9]/.test(event.data)) event.preventDefault();
          });
        }
        break;
      case 'button':
      case 'default-button':
        element = document.createElement('button');
        element.type = 'button';
        element.append(...mnemonicNodes(c.text));
        if (c.kind === 'default-button') element.classList.add('default');
        element.addEventListener('click', () => send(c.id, BN_CLICKED));
        break;
      case 'checkbox': {
        element = document.createElement('label');
        element.classList.add('checkbox');
        input = document.createElement('input');
        input.type = 'checkbox';
        input.addEventListener('click', () => send(c.id, BN_CLICKED));
        const text = document.createElement('span');
        text.append(...mnemonicNodes(c.text));
        element.append(input, text);
        break;
      }
      case 'icon':
      case 'picture':
        element = document.createElement('img');
        element.src = c.image;
        element.alt = '';
        if (c.sunken) element.classList.add('sunken');
        break;
      case 'groupbox':
        element = document.createElement('div');
        element.classList.add('groupbox');
        break;
      default:
        element = document.createElement('span');
        element.classList.add('label');
        if (c.right) element.classList.add('right');
        element.append(...mnemonicNodes(c.text));
        break;
    }
    place(element, c);
    element.dataset.id = String(c.id);
    if (c.disabled) setEnabled(element, input, false);
    return { element, input, control: c };
  }

  function setEnabled(element, input, enabled) {
    element.classList.toggle('disabled', !enabled);
    if (input) input.disabled = !enabled;
    else if (element.tagName === 'BUTTON') element.disabled = !enabled;
  }

  // Each field is named by the text on its row to its left ("X Scale:"),
  // wherever the template lists the two.
  function labelFields(made) {
    const labels = made.filter((it) => it.element.classList.contains('label'));
    for (const field of made.filter((it) => it.control.kind === 'edit')) {
      const f = field.control;
      const middle = f.y + f.height / 2;
      let best = null;
      for (const label of labels) {
        const l = label.control;
        if (l.x >= f.x || Math.abs(l.y + l.height / 2 - middle) > f.height / 2) continue;
        if (!best || l.x > best.control.x) best = label;
      }
      if (!best) continue;
      if (!best.element.id) best.element.id = newId('label');
      field.input.setAttribute('aria-labelledby', best.element.id);
    }
  }

  function item(id) {
    return open ? open.items.get(id) : undefined;
  }

  return {
    open(template) {
      const dialog = windowDialog('template', template.caption);
      dialog.dataset.dialog = String(template.id);
      const client = document.createElement('div');
      client.className = 'client';
      client.style.width = template.width + 'px';
      client.style.height = template.height + 'px';
      const items = new Map();
      let defaultId = -1;
      let first = null;
      const made = [];
      for (const c of template.controls) {
        const it = makeControl(c);
        made.push(it);
        client.append(it.element);
        if (c.id >= 0) items.set(c.id, it);
        if (c.kind === 'default-button') defaultId = c.id;
        if (!first && c.tabstop && !c.disabled) first = it.input || it.element;
      }
      labelFields(made);
      dialog.append(client);
      // Enter presses the default button; Esc sends IDCANCEL, which the
      // procedures leave alone.
      dialog.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && defaultId >= 0 && event.target.tagName !== 'BUTTON') {
          event.preventDefault();
          send(defaultId, BN_CLICKED);
        }
      });
      dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        send(IDCANCEL, 0);
      });
      // Where the template puts it: at its offset from the picture's corner.
      const at = origin();
      dialog.style.position = 'fixed';
      dialog.style.left = Math.max(0, Math.round(at.x + template.x)) + 'px';
      dialog.style.top = Math.max(0, Math.round(at.y + template.y)) + 'px';
      document.body.append(dialog);
      open = { dialog, items, commands: [], waiting: null };
      dialog.showModal();
      if (first) {
        first.focus();
        if (first.select) first.select();
      }
    },
    nextCommand() {
      return new Promise((resolve) => {
        if (!open) resolve(IDCANCEL * 65536);
        else if (open.commands.length > 0) resolve(open.commands.shift());
        else open.waiting = resolve;
      });
    },
    text(id) {
      const it = item(id);
      if (!it) return '';
      return it.input ? it.input.value : it.element.textContent;
    },
    setText(id, text) {
      const it = item(id);
      if (!it) return;
      if (it.input && it.input.type === 'text') it.input.value = text;
      else if (it.input) it.element.lastChild.textContent = text;
      else it.element.textContent = text;
    },
    setCheck(id, checked) {
      const it = item(id);
      if (it && it.input) it.input.checked = checked;
    },
    enable(id, enabled) {
      const it = item(id);
      if (it) setEnabled(it.element, it.input, enabled);
    },
    close() {
      if (!open) return;
      open.dialog.close();
      open.dialog.remove();
      open = null;
    },
  };
}

// The name of a file to download, asked where the browser has no save
// dialog of its own. Resolves with the typed text, or null for Cancel.
export function askFileName(title, filterText) {
  const label = document.createElement('label');
  label.textContent = 'File name:';
  const input = document.createElement('input');
  input.type = 'text';
  input.name = 'file-name';
  input.spellcheck = false;
  input.autocomplete = 'off';
  label.append(document.createElement('br'), input);
  const type = document.createElement('div');
  type.className = 'type';
  type.textContent = 'Save as type: ' + filterText;
  return askInForm('name-dialog', title, 'Save', [label, type], () => input.value, null, input);
}
