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
