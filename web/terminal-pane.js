// The terminal (xterm.js) a run is played on, as a console shows it: grey on black, 80 columns;
// a phone's keyboard typed into it; Tab typed into the program, Shift-Tab (or Escape and then
// Tab) out of it; the bar of its transcript; and the run's whole dialogue as text.
import { Terminal } from './vendor/xterm.mjs';
import { show } from './catalogue.js';

// A terminal's full reset, with the screen's colours a program's "color" command set.
const TERMINAL_RESET = '\x1bc\x1b]110\x07\x1b]111\x07';

export class TerminalPane {
  // The terminal in `box`, with the transcript's bar `transcriptBar`. Until an exercise is chosen
  // it is inert: no key goes to it, nor does a screen reader read it.
  constructor(box, transcriptBar) {
    this.box = box;
    this.transcriptBar = transcriptBar;
    this.layout = null; // the page's layout (layout.js), which sizes the terminal once drawn
    this.terminal = new Terminal({
      cols: 80,
      rows: 25,
      convertEol: true,
      // Every line the program writes is in the accessibility tree, and read out as it comes.
      screenReaderMode: true,
      scrollback: 10000,
      fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace',
      fontSize: 15,
      theme: {
        background: '#0c0c0c',
        foreground: '#cccccc',
        cursor: '#cccccc',
        brightYellow: '#f9f1a5',
        brightWhite: '#f2f2f2',
      },
    });
    box.inert = true;
  }

  // The terminal drawn, in the room kept for it (layout.js): when the page is idle after its
  // start, or at the first exercise chosen if that comes first, so that the page is ready sooner.
  draw() {
    const { terminal } = this;
    if (terminal.element === undefined) {
      terminal.open(this.box);
      forwardSoftKeyboardText(terminal);
      letFocusLeaveTerminal(terminal);
      this.layout?.apply();
    }
  }

  // A run begins on the terminal, which takes the keys and the focus. In band, after whatever
  // the run before handed to the terminal: its text, colours and modes go (a terminal's full
  // reset), so that none of it is on this run's screen or in its transcript. Backspace may then
  // go back over the end of a wrapped line. `drawn()` is called once the terminal has drawn the
  // reset: a title set from then on is this run's.
  begin(drawn) {
    this.draw();
    this.box.inert = false;
    this.terminal.write(`${TERMINAL_RESET}\x1b[?45h`);
    this.transcriptBar.hidden = false;
    this.terminal.focus();
    this.terminal.write('', drawn);
  }

  // No run on the terminal: its screen cleared, no transcript.
  clear() {
    this.draw();
    this.terminal.write(TERMINAL_RESET);
    this.transcriptBar.hidden = true;
  }

  focus() {
    this.terminal.focus();
  }

  // The run's whole dialogue as text, scrollback included: each line as the program wrote it (the
  // rows it wrapped into joined), without the blanks at its end, and no empty lines at the end.
  transcript() {
    const buffer = this.terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; ++y) {
      const row = buffer.getLine(y);
      // Without the cells never written at its end; the blanks written stay.
      const written = row.translateToString(true);
      if (row.isWrapped && lines.length > 0) {
        lines[lines.length - 1] += written;
      } else {
        lines.push(written);
      }
    }
    const trimmed = lines.map((line) => line.trimEnd());
    while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') {
      trimmed.pop();
    }
    return trimmed.join('\n');
  }
}

// A phone's keyboard often inserts its text into the terminal's textarea with no key of its own
// (an input event, "insertText"), which the terminal drops when it serves a screen reader: such
// text is handed on here. What came with a key, or out of a composition (the terminal takes
// that at its end, with whatever was inserted until the next task), is the terminal's own.
function forwardSoftKeyboardText(terminal) {
  const textarea = terminal.textarea;
  let keyDown = false;
  let composing = false;
  textarea.addEventListener('keydown', () => {
    keyDown = true;
  });
  // The terminal measures what a key of an input method (229) inserts against an empty textarea,
  // as it keeps it without a screen reader: emptied before the terminal sees the key, lest the
  // text inserted be taken twice (WebKit ends such a key's text with a composition that never
  // began).
  textarea.parentElement.addEventListener('keydown', (event) => {
    if (event.target === textarea && event.keyCode === 229 && !composing) {
      textarea.value = '';
    }
  }, true);
  // A key's up may come to another element, when the key took the focus away.
  for (const type of ['keyup', 'blur']) {
    textarea.addEventListener(type, () => {
      keyDown = false;
    });
  }
  textarea.addEventListener('compositionstart', () => {
    composing = true;
  });
  textarea.addEventListener('compositionend', () => {
    setTimeout(() => {
      composing = false;
    }, 0);
  });
  const keys =
    { insertText: null, insertLineBreak: '\r', insertParagraph: '\r', deleteContentBackward: '\x7f' };
  textarea.addEventListener('input', (event) => {
    if (keyDown || composing || event.isComposing || !(event.inputType in keys)) {
      return;
    }
    const data = keys[event.inputType] ?? event.data;
    if (data) {
      terminal.input(data, true);
    }
  });
}

// Tab is typed into the program, as in a console: Shift-Tab, or Escape and then Tab, takes the
// focus out of the terminal instead, backwards or forwards.
function letFocusLeaveTerminal(terminal) {
  let afterEscape = false;
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown' || ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
      return true;
    }
    const leaving = event.key === 'Tab' && (afterEscape || event.shiftKey);
    afterEscape = event.key === 'Escape';
    return !leaving;
  });
  show(terminal.textarea, 'terminal.label', {}, 'aria-label');
}
