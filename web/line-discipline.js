// The line discipline of one program run on the page's terminal, as a console's: what the
// program's worker asks of it (runner.js), and the keys the user types.
//
// Typed text is taken in line mode, as a console takes it: characters are echoed, Backspace
// edits the line, Enter hands the line with its "\n" to the program, and a pasted text is
// taken as typed, line breaks included. Ctrl-D on an empty line is the end of the input (on a
// line with text, it hands over the text without a line break); Ctrl-C interrupts the program.
// During a pause every key is one key, taken without echo.
//
// Both ways the text is UTF-8: the program's console layer converts its code page. A character
// may come in two writes (the terminal joins it) and may go in two reads (the layer joins it).

const ENTER = '\r';
const LINE_FEED = '\n';
const BACKSPACE = '\x7f';
const CONTROL_H = '\b';
const CONTROL_C = '\x03';
const CONTROL_D = '\x04';
const ESCAPE = '\x1b';
const TAB = '\t';

// The end of the input, in the queue of what the program has still to read.
const END_OF_INPUT = 'end of input';

// Where the terminal's cursor is, counted in cells from the start of its buffer.
function cursorCell(terminal) {
  const buffer = terminal.buffer.active;
  return (buffer.baseY + buffer.cursorY) * terminal.cols + buffer.cursorX;
}

export class LineDiscipline {
  // `terminal` is the xterm.js terminal; `onInterrupt()` is told of a Ctrl-C, which ends the
  // program wherever it is.
  constructor(terminal, { onInterrupt }) {
    this.terminal = terminal;
    this.onInterrupt = onInterrupt;
    // The line being typed, as the terminal drew it: for each piece of the screen, its text
    // (a character, with the combining marks drawn on it) and the cells the cursor moved over
    // when it was echoed, null until the terminal has drawn it.
    this.line = [];
    this.unmeasured = 0; // echoed pieces the terminal has not drawn yet
    this.held = ''; // typed text that waits for the terminal's drawing (after a Backspace)
    this.queue = []; // lines handed over and not yet read: byte arrays, or END_OF_INPUT
    this.pendingRead = null; // {size, resolve} while the program waits for input
    this.keyMode = false;
    this.keyPressed = false; // a key pressed in the pause before the program asked for it
    this.pendingKey = null; // resolve while the program waits for a key
    this.keysMode = false; // the program takes keys itself (conio)
    this.keys = ''; // keys typed in key mode and not yet taken, as typed
    this.pendingKeys = null; // {size, resolve} while the program waits for keys
    this.firstHalf = ''; // the first half of a character typed in two
    this.closed = false; // the run is over: no key reaches it, nothing more is drawn for it
  }

  // What the program asks for. `drawn()` is called once the terminal has drawn the bytes.
  get calls() {
    return {
      write: (bytes, drawn) => {
        if (this.closed) {
          drawn();
        } else {
          this.terminal.write(bytes, drawn);
        }
      },
      read: (size) => this.read(size),
      beginKeyWait: () => this.beginKeyWait(),
      readKey: () => this.readKey(),
      endKeyWait: () => {
        this.keyMode = false;
      },
      beginKeys: () => this.beginKeys(),
      readKeys: (size) => this.readKeys(size),
      keysWaiting: () => this.keys !== '',
      endKeys: () => this.endKeys(),
    };
  }

  // The run is over (it ended, or another took the terminal): keys typed from now on reach no
  // one, what it still writes is not drawn, and a read or a key it waits for gets nothing.
  close() {
    if (this.closed) {
      return;
    }
    this.closed = true;
    this.line = [];
    this.held = '';
    this.queue = [];
    this.pendingRead?.resolve(null);
    this.pendingRead = null;
    this.pendingKey?.(false);
    this.pendingKey = null;
    this.keys = '';
    this.pendingKeys?.resolve(null);
    this.pendingKeys = null;
  }

  // A text from the terminal: keys typed, or a pasted text. A character outside the Basic
  // Multilingual Plane may come in two halves (as Firefox sends an emoji): the first waits for
  // the second.
  type(typed) {
    if (this.closed) {
      return;
    }
    let data = this.firstHalf + typed;
    this.firstHalf = '';
    const last = data.charCodeAt(data.length - 1);
    if (last >= 0xd800 && last <= 0xdbff) {
      this.firstHalf = data.slice(-1);
      data = data.slice(0, -1);
      if (data === '') {
        return;
      }
    }
    if (data === CONTROL_C) {
      this.interrupt();
      return;
    }
    if (this.keyMode) {
      // One key, however many bytes it sends; a paste is one key too, the rest of it dropped. A
      // key pressed before the program asks for it is kept for it, as a terminal keeps it.
      if (this.pendingKey !== null) {
        const resolve = this.pendingKey;
        this.pendingKey = null;
        resolve(true);
      } else {
        this.keyPressed = true;
      }
      return;
    }
    if (this.keysMode) {
      this.keys += data;
      this.serveKeys();
      return;
    }
    if (data.startsWith(ESCAPE)) {
      // A key that sends an escape sequence (an arrow, a function key) does not edit a line.
      return;
    }
    if (this.held !== '') {
      // Taken in turn, once the terminal has drawn what came before.
      this.held += data;
      return;
    }
    this.takeText(data);
  }

  // Line mode: the characters of `text` one after another.
  takeText(text) {
    const characters = Array.from(text);
    for (const [k, character] of characters.entries()) {
      if (character === CONTROL_C) {
        this.interrupt();
        return;
      }
      if ((character === BACKSPACE || character === CONTROL_H) && this.unmeasured > 0) {
        // Backspace takes away the cells the terminal drew: wait until it has drawn them.
        this.held = characters.slice(k).join('');
        break;
      }
      this.takeCharacter(character);
    }
    this.serveRead();
  }

  // Line mode: one character typed, echoed as the terminal takes it.
  takeCharacter(character) {
    if (character === ENTER || character === LINE_FEED) {
      this.handOver(LINE_FEED);
      this.terminal.write('\r\n');
      return;
    }
    if (character === BACKSPACE || character === CONTROL_H) {
      const last = this.line.pop();
      if (last !== undefined) {
        this.terminal.write('\b \b'.repeat(last.cells));
      }
      return;
    }
    if (character === CONTROL_D) {
      if (this.line.length === 0) {
        this.queue.push(END_OF_INPUT);
      } else {
        this.handOver('');
      }
      return;
    }
    const code = character.codePointAt(0);
    if (character !== TAB && (code < 0x20 || code === 0x7f || (code >= 0x80 && code < 0xa0))) {
      // Other control characters do not edit a line.
      return;
    }
    // Echoed as typed, as a console shows it, though the program may get "?" for it. A tab is
    // part of the line too; on the screen it moves to the next tab stop.
    const piece = { text: character, cells: null };
    this.line.push(piece);
    ++this.unmeasured;
    let before = 0;
    this.terminal.write('', () => {
      before = cursorCell(this.terminal);
    });
    this.terminal.write(character, () => {
      this.drawn(piece, Math.max(0, cursorCell(this.terminal) - before));
    });
  }

  // The terminal has drawn `piece` over `cells` cells. What takes none (a combining mark) is
  // drawn on the cell before it and goes with that cell.
  drawn(piece, cells) {
    piece.cells = cells;
    if (cells === 0 && piece.text !== TAB) {
      const at = this.line.indexOf(piece);
      if (at > 0) {
        this.line[at - 1].text += piece.text;
        this.line.splice(at, 1);
      }
    }
    --this.unmeasured;
    if (this.unmeasured === 0 && this.held !== '' && !this.closed) {
      const held = this.held;
      this.held = '';
      this.takeText(held);
    }
  }

  handOver(ending) {
    const text = this.line.map((piece) => piece.text).join('') + ending;
    this.line = [];
    this.queue.push(new TextEncoder().encode(text));
  }

  // Ctrl-C: shown, and told to `onInterrupt()`, which ends the run (and closes this). The colours
  // the program set go (its text's, and the screen's of a "color" command), as a console's do
  // when Ctrl-C ends a program.
  interrupt() {
    this.terminal.write('^C\x1b[0m\x1b]110\x07\x1b]111\x07');
    this.line = [];
    this.held = '';
    this.queue = [];
    this.onInterrupt();
  }

  // The program reads at most `size` bytes: a Uint8Array (empty at the end of the input), or
  // null when the run is over.
  read(size) {
    if (this.closed) {
      return Promise.resolve(null);
    }
    return new Promise((resolve) => {
      this.pendingRead = { size, resolve };
      this.serveRead();
    });
  }

  serveRead() {
    if (this.pendingRead === null) {
      return;
    }
    const { size, resolve } = this.pendingRead;
    if (this.queue.length === 0) {
      return;
    }
    this.pendingRead = null;
    const next = this.queue[0];
    if (next === END_OF_INPUT) {
      // Once ended, the input stays ended, as a closed standard input does.
      resolve(new Uint8Array(0));
    } else if (next.length <= size) {
      this.queue.shift();
      resolve(next);
    } else {
      this.queue[0] = next.subarray(size);
      resolve(next.subarray(0, size));
    }
  }

  // From the pause's start on, keys are taken one at a time, and what was typed before and not
  // read is dropped.
  beginKeyWait() {
    this.keysMode = false;
    this.keys = '';
    this.keyMode = true;
    this.keyPressed = false;
    this.line = [];
    this.held = '';
    this.queue = this.queue.filter((item) => item === END_OF_INPUT);
  }

  // True for a key, false when the run is over.
  readKey() {
    if (this.closed) {
      return Promise.resolve(false);
    }
    if (this.keyPressed) {
      this.keyPressed = false;
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      this.pendingKey = resolve;
    });
  }

  // Key mode, for a program that takes keys itself: what was typed and not yet read (lines
  // handed over, the line being typed) is the first of its keys, as a terminal hands it over
  // when it leaves line mode.
  beginKeys() {
    if (this.keysMode || this.closed) {
      return;
    }
    this.keysMode = true;
    const decoder = new TextDecoder();
    const waiting = this.queue.filter((item) => item !== END_OF_INPUT).map((bytes) => decoder.decode(bytes));
    this.keys = waiting.join('') + this.line.map((piece) => piece.text).join('') + this.held;
    this.queue = this.queue.filter((item) => item === END_OF_INPUT);
    this.line = [];
    this.held = '';
  }

  // The keys typed, as UTF-8 bytes, at most `size` of them (never half a character), once there
  // is one: a Uint8Array, or null when the run is over.
  readKeys(size) {
    if (this.closed) {
      return Promise.resolve(null);
    }
    return new Promise((resolve) => {
      this.pendingKeys = { size, resolve };
      this.serveKeys();
    });
  }

  serveKeys() {
    if (this.pendingKeys === null || this.keys === '') {
      return;
    }
    const { size, resolve } = this.pendingKeys;
    this.pendingKeys = null;
    const encoder = new TextEncoder();
    let taken = '';
    let length = 0;
    for (const character of this.keys) {
      const bytes = encoder.encode(character).length;
      if (taken !== '' && length + bytes > size) {
        break;
      }
      taken += character;
      length += bytes;
    }
    this.keys = this.keys.slice(taken.length);
    resolve(encoder.encode(taken));
  }

  // Line mode again: keys typed and not taken are typed text of the next line, echoed now.
  endKeys() {
    if (!this.keysMode) {
      return;
    }
    this.keysMode = false;
    const keys = this.keys;
    this.keys = '';
    if (keys !== '' && !this.closed) {
      this.type(keys);
    }
  }
}
