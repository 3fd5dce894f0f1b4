// What the page gives a learner's program beside its terminal, for Windows' names: Beep's tone
// (Web Audio) and MessageBox's dialog, with its caption, its text, an icon and its buttons, in
// the page's language; the button chosen is what MessageBox gives (IDOK 1, IDCANCEL 2, IDABORT 3,
// IDRETRY 4, IDIGNORE 5, IDYES 6, IDNO 7). Enter takes the default button (MB_DEFBUTTON2, 3),
// Escape Cancel, or OK in a box of OK alone, as on Windows.
import { text } from './catalogue.js';

let audio = null;

// A tone of `frequency` hertz for `milliseconds`, a square wave as a speaker's beep; a browser that
// keeps the page silent (no key pressed on it yet) plays none.
export function playTone(frequency, milliseconds) {
  try {
    audio ??= new AudioContext();
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + milliseconds / 1000);
  } catch (error) {
    console.warn(`No tone: ${error?.message ?? error}`);
  }
}

// The buttons of each kind of box (MB_OK 0 to MB_RETRYCANCEL 5): [the key of its word, its id].
const BUTTONS = [
  [['box.ok', 1]],
  [['box.ok', 1], ['box.cancel', 2]],
  [['box.abort', 3], ['box.retry', 4], ['box.ignore', 5]],
  [['box.yes', 6], ['box.no', 7], ['box.cancel', 2]],
  [['box.yes', 6], ['box.no', 7]],
  [['box.retry', 4], ['box.cancel', 2]],
];
// The icons (MB_ICONERROR 0x10, MB_ICONQUESTION 0x20, MB_ICONWARNING 0x30, MB_ICONINFORMATION 0x40).
const ICONS = { 0x10: '⛔', 0x20: '❓', 0x30: '⚠️', 0x40: 'ℹ️' };

let open = null; // {dialog, settle}: the box shown, and how it is answered

// Shows the message box {text, caption, kind}: the promise of the id of the button chosen.
export function showMessageBox({ text: said, caption, kind }) {
  closeMessageBox();
  const buttons = BUTTONS[kind & 0xf] ?? BUTTONS[0];
  const chosen = buttons[(kind >> 8) & 0xf] ?? buttons[0];
  const escape = buttons.length === 1 ? buttons[0] : buttons.find(([, id]) => id === 2);
  const dialog = document.createElement('dialog');
  dialog.id = 'message-box';
  dialog.setAttribute('aria-labelledby', 'message-box-caption');
  dialog.setAttribute('aria-describedby', 'message-box-text');
  const heading = document.createElement('h2');
  heading.id = 'message-box-caption';
  const icon = ICONS[kind & 0xf0];
  if (icon !== undefined) {
    const mark = document.createElement('span');
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = `${icon} `;
    heading.append(mark);
  }
  heading.append(caption);
  const paragraph = document.createElement('p');
  paragraph.id = 'message-box-text';
  paragraph.style.whiteSpace = 'pre-wrap';
  paragraph.textContent = said;
  dialog.append(heading, paragraph);
  const before = document.activeElement;
  return new Promise((resolve) => {
    const settle = (id) => {
      if (open?.dialog !== dialog) {
        return;
      }
      open = null;
      dialog.close();
      dialog.remove();
      before?.focus?.();
      resolve(id);
    };
    for (const [key, id] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text(key);
      button.dataset.id = String(id);
      button.addEventListener('click', () => settle(id));
      dialog.append(button);
      if (key === chosen[0]) {
        button.autofocus = true;
      }
    }
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      if (escape !== undefined) {
        settle(escape[1]);
      }
    });
    document.body.append(dialog);
    open = { dialog, settle };
    dialog.showModal();
    dialog.querySelector(`button[data-id="${chosen[1]}"]`)?.focus();
  });
}

// Takes the box away unanswered (the program has ended).
export function closeMessageBox() {
  if (open !== null) {
    const { dialog } = open;
    open = null;
    dialog.close();
    dialog.remove();
  }
}
