// How the page fits its screen. Three layouts, by the width of the window (style.css has the same
// widths):
// - wide (1920 px and more): the list, the terminal and the source side by side;
// - two columns (1360 px and more, a laptop): the terminal and the source side by side, the list
//   above them, folded once an exercise is chosen;
// - one column (a tablet, a phone): the folded list, the terminal, the source below it.
// Where the terminal and the source are side by side, the terminal has a console's 80 columns
// and the source pane room for 100 (the longest lines of the sources) in the largest font that
// lets both be whole; in one column, the terminal has as many columns as fit the screen's width
// (@xterm/addon-fit), at most 80, long lines wrapping as a console wraps them, and the source's
// lines wrap too.
import { FitAddon } from './vendor/addon-fit.mjs';

const WIDE = window.matchMedia('(min-width: 120rem)');
const TWO_COLUMNS = window.matchMedia('(min-width: 85rem)');
const COLUMNS = 80;
const ROWS = 25;
const SOURCE_COLUMNS = 100;
const LARGEST = 15; // px, the terminal's font where there is room
const ONE_COLUMN_FONT = 13; // px, the terminal's font on a phone or a tablet
const ONE_COLUMN_SOURCE_FONT = 12;
const FEWEST_COLUMNS = 20;

// The width of a character of `family` for a font of 1 px, as the browser draws it.
const widths = new Map();
function characterWidth(family) {
  if (!widths.has(family)) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${family}`;
    widths.set(family, context.measureText('0'.repeat(SOURCE_COLUMNS)).width / SOURCE_COLUMNS / 100);
  }
  return widths.get(family);
}

// The height of a row of the terminal in a font of `size` px of `family`, as a line of text in
// `box` takes it.
const rows = new Map();
function rowHeight(box, size, family) {
  const key = `${size} ${family}`;
  if (!rows.has(key)) {
    const probe = document.createElement('span');
    probe.textContent = 'W';
    probe.style.font = `${size}px ${family}`;
    probe.style.visibility = 'hidden';
    box.append(probe);
    rows.set(key, Math.ceil(probe.getBoundingClientRect().height));
    probe.remove();
  }
  return rows.get(key);
}

const pixels = (value) => Number.parseFloat(value) || 0;
const horizontalPadding = (element) => {
  const style = getComputedStyle(element);
  return pixels(style.paddingLeft) + pixels(style.paddingRight) + pixels(style.borderLeftWidth) +
    pixels(style.borderRightWidth);
};

export class Layout {
  // `elements`: main (the grid), terminal (the terminal's box), source (the source pane), code
  // (the source's text, whose font and padding count), exercises (the list's <details>).
  constructor(terminal, elements) {
    this.terminal = terminal;
    this.elements = elements;
    this.fit = new FitAddon();
    terminal.loadAddon(this.fit);
    this.chosen = false;
    // Fitted again when the grid or the terminal's box (after a change of its font) changes
    // width, at the next frame: not inside the observer's own call, as a fit changes the boxes
    // it observes.
    const seen = new Map();
    const observer = new ResizeObserver((entries) => {
      let changed = false;
      for (const entry of entries) {
        changed ||= seen.get(entry.target) !== entry.contentRect.width;
        seen.set(entry.target, entry.contentRect.width);
      }
      if (changed) {
        requestAnimationFrame(() => this.apply());
      }
    });
    observer.observe(elements.main);
    observer.observe(elements.terminal);
    for (const query of [WIDE, TWO_COLUMNS]) {
      query.addEventListener('change', () => this.apply());
    }
    // Side by side with the terminal, the list stays open.
    elements.exercises.addEventListener('toggle', () => {
      if (WIDE.matches && !elements.exercises.open) {
        elements.exercises.open = true;
      }
    });
    this.apply();
  }

  get oneColumn() {
    return !TWO_COLUMNS.matches;
  }

  // An exercise is chosen: the list folds (but side by side with the terminal), and the terminal
  // is brought on the screen.
  choose() {
    this.chosen = true;
    if (!WIDE.matches) {
      this.elements.exercises.open = false;
    }
    requestAnimationFrame(() => {
      const box = this.elements.run.getBoundingClientRect();
      if (box.top < 0 || box.top > window.innerHeight / 2) {
        window.scrollTo(0, Math.max(0, window.scrollY + box.top - 8));
      }
    });
  }

  apply() {
    // Open side by side with the terminal, and until an exercise is chosen.
    if (WIDE.matches || !this.chosen) {
      this.elements.exercises.open = true;
    }
    if (TWO_COLUMNS.matches) {
      this.sideBySide();
    } else {
      this.stacked();
    }
  }

  setFont(size) {
    if (this.terminal.options.fontSize !== size) {
      this.terminal.options.fontSize = size;
    }
    // Until the terminal is drawn, its box keeps the room it will take.
    const box = this.elements.terminal;
    if (this.terminal.element === undefined) {
      box.style.minHeight = `${ROWS * rowHeight(box, size, this.terminal.options.fontFamily)}px`;
      box.style.minWidth = this.oneColumn ? '' : `${COLUMNS * size * characterWidth(this.terminal.options.fontFamily)}px`;
    } else {
      box.style.minHeight = '';
      box.style.minWidth = '';
    }
  }

  setColumns(columns) {
    if (columns !== this.terminal.cols || this.terminal.rows !== ROWS) {
      this.terminal.resize(columns, ROWS);
    }
  }

  // 80 columns and 100 beside them, in one font as large as both allow (at most LARGEST), the
  // source's font then filling what the terminal leaves.
  sideBySide() {
    const { main, terminal: box, source, code } = this.elements;
    const mainStyle = getComputedStyle(main);
    const gaps = pixels(mainStyle.columnGap) * (WIDE.matches ? 2 : 1);
    const list = WIDE.matches ? this.elements.nav.getBoundingClientRect().width : 0;
    const terminalWidth = characterWidth(this.terminal.options.fontFamily);
    const sourceWidth = characterWidth(getComputedStyle(code).fontFamily);
    const chrome = gaps + list + horizontalPadding(box) + horizontalPadding(code) + 4;
    const room = main.clientWidth - chrome;
    const size = Math.min(LARGEST, Math.floor((room / (COLUMNS * terminalWidth + SOURCE_COLUMNS * sourceWidth)) * 4) / 4);
    this.setColumns(COLUMNS);
    this.setFont(size);
    // What the terminal took, as drawn, leaves the source its room.
    const left = source.getBoundingClientRect().width - horizontalPadding(code) - 2;
    const sourceSize = Math.min(LARGEST, Math.floor((left / (SOURCE_COLUMNS * sourceWidth)) * 4) / 4);
    source.style.setProperty('--source-font-size', `${sourceSize}px`);
  }

  // One column: the width of the screen, in a font a phone shows well.
  stacked() {
    this.setFont(ONE_COLUMN_FONT);
    this.elements.source.style.setProperty('--source-font-size', `${ONE_COLUMN_SOURCE_FONT}px`);
    const proposed = this.fit.proposeDimensions()?.cols;
    if (proposed !== undefined && Number.isFinite(proposed)) {
      this.setColumns(Math.max(FEWEST_COLUMNS, Math.min(COLUMNS, proposed)));
    }
  }
}
