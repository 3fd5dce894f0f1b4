// A stand-in for the page's xterm.js terminal, as the line discipline uses it: write(data,
// drawn), with the drawing done later, as xterm.js does it (a task after the write), a cursor
// that moves one cell a character (two for the wide ones below), back at "\b", and to a new row
// at "\n".
const WIDE = /[\u1100-\u115f\u2e80-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6]|\p{Extended_Pictographic}/u;
const COMBINING = /\p{M}/u;

export class FakeTerminal {
  constructor(cols = 80) {
    this.cols = cols;
    this.written = '';
    this.row = 0;
    this.column = 0;
    this.pending = [];
    this.buffer = { active: this };
  }

  get baseY() {
    return 0;
  }

  get cursorY() {
    return this.row;
  }

  get cursorX() {
    return this.column;
  }

  write(data, drawn) {
    const text = typeof data === 'string' ? data : new TextDecoder().decode(data);
    this.pending.push(() => {
      this.written += text;
      for (const character of text) {
        if (character === '\b') {
          this.column = Math.max(0, this.column - 1);
        } else if (character === '\n') {
          ++this.row;
        } else if (character === '\r') {
          this.column = 0;
        } else if (character === '\t') {
          this.column = (Math.floor(this.column / 8) + 1) * 8;
        } else if (!COMBINING.test(character) && character >= ' ') {
          this.column += WIDE.test(character) ? 2 : 1;
        }
      }
      drawn?.();
    });
    setTimeout(() => this.pending.shift()?.(), 0);
  }

  // Resolves once everything written so far is drawn.
  drawn() {
    return new Promise((resolve) => this.write('', resolve));
  }
}
