// The compiler's messages, as clang writes them ("file:line:column: severity: text"), read into
// marks on the editor's text: every error (a fatal one too) and warning about the file edited,
// each with the notes that follow it.
import { text } from './catalogue.js';

const MESSAGE = /^(.*?):(\d+):(\d+): (fatal error|error|warning|note): (.*)$/gm;

// Each message of `text` about `file`: {line, column, severity ('error' or 'warning'), message}.
export function messagesOf(written, file) {
  const found = [];
  for (const [, name, line, column, severity, message] of written.matchAll(MESSAGE)) {
    if (name !== file || severity === 'note') {
      continue;
    }
    found.push({
      line: Number(line),
      column: Number(column),
      severity: severity === 'warning' ? 'warning' : 'error',
      message: `${line}:${column}: ${severity === 'fatal error' ? 'fatal error: ' : ''}${message}`,
    });
  }
  return found;
}

// The messages of `text` about `file` as diagnostics of the editor's document `doc` (CodeMirror's
// Text: lines, line(n), sliceString): each covers the word at its column, or the column's
// character; a line or column past the end is taken as the last one.
export function diagnosticsOf(written, file, doc) {
  return messagesOf(written, file).map(({ line, column, severity, message }) => {
    const row = doc.line(Math.min(Math.max(line, 1), doc.lines));
    const from = Math.min(row.from + Math.max(column - 1, 0), row.to);
    const rest = doc.sliceString(from, row.to);
    const word = /^[A-Za-z_0-9]+/.exec(rest)?.[0].length ?? Math.min(1, rest.length);
    return { from, to: from + word, severity, message };
  });
}

// The page's C++ has no exceptions (its runtime is built without them): in the messages of a
// program that throws or catches, one message says so, at the first place it does, in place of
// clang's one for each; the other messages stay as they are.
const EXCEPTIONS = /^(\S.*?:\d+:\d+): error: cannot use '(?:try|throw)' with exceptions disabled$/;
const STARTS_MESSAGE = /^\S.*?:\d+:\d+: (?:fatal error|error|warning|note): |^\d+ \w+( and \d+ \w+)? generated\.$/;
export function withoutExceptions(written) {
  const lines = written.split('\n');
  // The first in the source: clang tells of a try after the throw inside it.
  const place = (match) => match[1].split(':').slice(-2).map(Number);
  const first = lines.map((line) => EXCEPTIONS.exec(line)).filter((match) => match !== null)
    .sort((a, b) => place(a)[0] - place(b)[0] || place(a)[1] - place(b)[1])[0];
  if (first === undefined) {
    return written;
  }
  // Each message goes with the lines of source shown under it; the count at the end goes too.
  const kept = [];
  let dropping = false;
  for (const line of lines) {
    if (STARTS_MESSAGE.test(line)) {
      dropping = EXCEPTIONS.test(line) || / generated\.$/.test(line);
    }
    if (!dropping && line !== '') {
      kept.push(line);
    }
  }
  const message = `${first[1]}: error: ${text('compiler.exceptions')}`;
  return `${[message, ...kept].join('\n')}\n`;
}

// The compiler's quote of a source line it got in Windows-1251 shows each byte that is no UTF-8
// as "<CF>": the quoted lines of `written` are the learner's own lines of `source` again, and the
// caret line under each is moved with its characters. `bytes` are what the compiler got (a byte
// a character of `source`). A quote that is not the one expected of its line is left as it is.
const QUOTE = /^( *)(\d+) \| (.*)$/;
const UNDER = /^( *) \| (.*)$/;
const TAB = 8;
const decoder = new TextDecoder('utf-8', { fatal: true });

// The pieces of a line as the compiler shows it: each with the characters of the line it stands
// for (from, to) and its text, tabs widened to the next stop.
function shownPieces(bytes) {
  const pieces = [];
  let column = 0;
  for (let k = 0; k < bytes.length;) {
    let length = 1;
    let shown;
    if (bytes[k] === 0x09) {
      shown = ' '.repeat(TAB - (column % TAB));
    } else if (bytes[k] < 0x80) {
      shown = String.fromCharCode(bytes[k]);
    } else {
      length = bytes[k] >= 0xf0 ? 4 : bytes[k] >= 0xe0 ? 3 : bytes[k] >= 0xc0 ? 2 : 1;
      try {
        shown = decoder.decode(bytes.subarray(k, k + length));
        if ([...shown].length !== 1 || k + length > bytes.length) throw new Error();
      } catch {
        length = 1;
        shown = `<${bytes[k].toString(16).toUpperCase().padStart(2, '0')}>`;
      }
    }
    pieces.push({ from: k, to: k + length, start: column, shown });
    column += [...shown].length;
    k += length;
  }
  return pieces;
}

export function readableQuotes(written, source, bytes) {
  const lines = source.split('\n').map((line) => [...line]);
  const byteLines = [];
  for (let start = 0, k = 0; k <= bytes.length; ++k) {
    if (k === bytes.length || bytes[k] === 0x0a) {
      byteLines.push(bytes.subarray(start, k));
      start = k + 1;
    }
  }
  const out = written.split('\n');
  for (let at = 0; at < out.length; ++at) {
    const quote = QUOTE.exec(out[at]);
    const number = Number(quote?.[2]);
    const original = lines[number - 1];
    const compiledLine = byteLines[number - 1];
    if (quote === null || original === undefined || compiledLine?.length !== original.length) {
      continue;
    }
    const pieces = shownPieces(compiledLine);
    if (pieces.map((piece) => piece.shown).join('').trimEnd() !== quote[3].trimEnd()) {
      continue;
    }
    // The learner's line, its tabs widened as the compiler widens them, and where each character
    // of it starts.
    const starts = [];
    let line = '';
    for (const character of original) {
      starts.push([...line].length);
      line += character === '\t' ? ' '.repeat(TAB - ([...line].length % TAB)) : character;
    }
    out[at] = `${quote[1]}${quote[2]} | ${line}`;
    const under = UNDER.exec(out[at + 1] ?? '');
    if (under === null) {
      continue;
    }
    const moved = [];
    [...under[2]].forEach((mark, position) => {
      const piece = pieces.find((p) => position >= p.start && position < p.start + [...p.shown].length);
      if (mark === ' ' || piece === undefined) {
        return;
      }
      const within = original[piece.from] === '\t' ? position - piece.start : 0;
      const column = starts[piece.from] + within;
      if (moved[column] === undefined || mark === '^') {
        moved[column] = mark;
      }
    });
    out[at + 1] = `${under[1]} | ${Array.from(moved, (mark) => mark ?? ' ').join('')}`.trimEnd();
  }
  return out.join('\n');
}

// A Windows name that the program uses and this console does not have, where the compiler calls
// it undeclared ("use of undeclared identifier 'X'", "unknown type name 'X'", "no member named
// 'X' in the global namespace" of ::X): the message says that this console does not have it, as
// the layer's windows.h says of the names it declares unavailable, at the compiler's line and
// column and with its suggestion. `isWindowsName(name)` tells a name of <windows.h>
// (library/windows-names.txt).
const UNDECLARED =
  /^(\S.*?:\d+:\d+: error: )(?:(?:use of undeclared identifier|unknown type name) '(\w+)'|no member named '(\w+)' in the global namespace)/gm;
export const callsUndeclared = (written) => written.search(UNDECLARED) >= 0;
const NOT_HERE = 'is unavailable: this console does not have this Windows name';
export function windowsNamesTold(written, isWindowsName) {
  const told = written.replace(UNDECLARED, (message, place, undeclared, global) => {
    const name = undeclared ?? global;
    return isWindowsName(name) ? `${place}'${name}' ${NOT_HERE}` : message;
  });
  return withoutUnavailableSuggestions(told);
}

// Clang suggests for an undeclared name a declared one it resembles (VK_F1 for VK_F2), and then
// tells of that one at the same place; where that one is a Windows name this console lacks too,
// the suggestion is none: the message says no more than that the name is not here (without the
// suggested name under its quote, nor the note of where that is declared), and the message of the
// suggested name goes, and the count of errors with it.
const SUGGESTED = new RegExp(`^(\\S.*?:\\d+:\\d+): error: '\\w+' ${NOT_HERE}(; did you mean '(\\w+)'\\?)$`);
const STARTS_ERROR = /^\S.*?:\d+:\d+: (?:fatal error|error|warning): |^\d+ \w+( and \d+ \w+)? generated\.$/;
function withoutUnavailableSuggestions(written) {
  const lines = written.split('\n');
  // Where the message that starts at `k` ends: at the next one (its notes are its own).
  const endOf = (k) => {
    let end = k + 1;
    while (end < lines.length && !STARTS_ERROR.test(lines[end])) ++end;
    return end;
  };
  const kept = [];
  let dropped = 0;
  for (let k = 0; k < lines.length;) {
    const suggested = SUGGESTED.exec(lines[k]);
    const end = endOf(k);
    if (suggested === null || lines[end] !== `${suggested[1]}: error: '${suggested[3]}' ${NOT_HERE}`) {
      kept.push(lines[k++]);
      continue;
    }
    kept.push(lines[k].slice(0, -suggested[2].length));
    // Its quote and the mark under it, up to the suggested name under them.
    const suggestion = (line) => /^ *\| +(\w+)$/.exec(line)?.[1] === suggested[3];
    for (let line = k + 1; line < end && !/^\S/.test(lines[line]) && !suggestion(lines[line]); ++line) {
      kept.push(lines[line]);
    }
    k = endOf(end);
    ++dropped;
  }
  const count = /^(\d+) errors?( and \d+ warnings? generated\.| generated\.)$/;
  return kept.map((line) => line.replace(count, (all, errors, rest) => {
    const left = Number(errors) - dropped;
    return `${left} error${left === 1 ? '' : 's'}${rest}`;
  })).join('\n');
}
