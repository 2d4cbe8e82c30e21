// Menu and control texts with "&" marking the mnemonic letter ("&&" is a
// plain "&").

// The text as DOM nodes, the mnemonic letter underlined.
export function mnemonicNodes(text) {
  const nodes = [];
  let plain = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '&' && i + 1 < text.length) {
      i++;
      if (text[i] === '&') {
        plain += '&';
        continue;
      }
      if (plain) nodes.push(document.createTextNode(plain));
      plain = '';
      const u = document.createElement('u');
      u.textContent = text[i];
      nodes.push(u);
    } else {
      plain += c;
    }
  }
  if (plain) nodes.push(document.createTextNode(plain));
  return nodes;
}

// The text without its markers, as a screen reader or a test reads it.
export function plainText(text) {
  return text.replace(/&(&?)/g, '$1');
}

// The mnemonic letter in upper case, or '' when the text has none.
export function mnemonicLetter(text) {
  for (let i = 0; i + 1 < text.length; i++) {
    if (text[i] !== '&') continue;
    if (text[i + 1] === '&') {
      i++;
      continue;
    }
    return text[i + 1].toUpperCase();
  }
  return '';
}

// The letter a key event types, by its physical key (so a layout's own
// letters do not matter), or ''.
export function letterOfCode(code) {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (/^Numpad[0-9]$/.test(code)) return code.slice(6);
  return '';
}
