// A learner's source as they wrote it: a file read in the encoding it was saved in (UTF-8, with
// or without a byte order mark, or Windows-1251, as Visual Studio saves a Cyrillic source),
// saved again in it, and handed to the compiler as a Windows compiler would see it: a
// Windows-1251 source as its own bytes, so that its strings reach the console (Windows-1251 by
// default) as they show in the editor.
const decoder1251 = new TextDecoder('windows-1251');
const byteOf = new Map();
for (let byte = 0x80; byte <= 0xff; ++byte) {
  byteOf.set(decoder1251.decode(Uint8Array.of(byte)), byte);
}

const BOM = [0xef, 0xbb, 0xbf];

// A character that Windows-1251 has no byte for, at its line and column (from 1) of the text.
export class Unencodable extends Error {
  constructor(character, line, column) {
    const code = character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
    super(`"${character}" (U+${code}) on line ${line} has no place in Windows-1251`);
    this.character = character;
    this.line = line;
    this.column = column;
  }
}

// The text's lines ended by "\n", and whether the file ended them by "\r\n" (a Windows file).
function lines(text) {
  return { text: text.replace(/\r\n?/g, '\n'), newline: /\r\n/.test(text) ? '\r\n' : '\n' };
}

// The bytes of a file as text: {text, encoding, newline}. A byte order mark is UTF-8's
// ('utf-8-bom'); bytes that are valid UTF-8 are UTF-8 ('utf-8'); any others are Windows-1251
// ('windows-1251'), which gives every byte a character. The text's lines end by "\n"; `newline`
// is what the file ended them by.
export function decode(bytes) {
  const array = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  if (BOM.every((byte, k) => array[k] === byte)) {
    return { ...lines(new TextDecoder('utf-8').decode(array.subarray(3))), encoding: 'utf-8-bom' };
  }
  try {
    return { ...lines(new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(array)), encoding: 'utf-8' };
  } catch {
    return { ...lines(decoder1251.decode(array)), encoding: 'windows-1251' };
  }
}

// The bytes of `text` in Windows-1251, one a character; `missing(character, line, column, at)`
// is told of each character it lacks, which becomes "?". A character at which `inUtf8(at)` holds
// is written in UTF-8 instead.
function in1251(text, missing, inUtf8 = () => false) {
  const bytes = new Uint8Array(3 * text.length);
  const encoder = new TextEncoder();
  let length = 0;
  let line = 1;
  let lineStart = 0;
  for (let k = 0; k < text.length; ++k) {
    const code = text.charCodeAt(k);
    if (code < 0x80) {
      bytes[length++] = code;
      if (code === 0x0a) {
        ++line;
        lineStart = k + 1;
      }
      continue;
    }
    const character = String.fromCodePoint(text.codePointAt(k));
    const byte = byteOf.get(character);
    if (inUtf8(k)) {
      length += encoder.encodeInto(character, bytes.subarray(length)).written;
    } else {
      bytes[length++] = byte ?? 0x3f;
      if (byte === undefined) {
        missing(character, line, k - lineStart + 1, k);
      }
    }
    k += character.length - 1;
  }
  return bytes.subarray(0, length);
}

// The text in Windows-1251, one byte a character; an Unencodable for the first character it
// lacks.
function to1251(text) {
  return in1251(text, (character, line, column) => {
    throw new Unencodable(character, line, column);
  });
}

// The text as a file in `encoding` (as decode() names it), its lines ended by `newline`. A
// character that Windows-1251 lacks, in a Windows-1251 file, is an Unencodable: the file is not
// written rather than written with something else in its place.
export function encode(text, encoding, newline = '\n') {
  const written = newline === '\n' ? text : text.replace(/\n/g, newline);
  switch (encoding) {
    case 'windows-1251':
      return to1251(written);
    case 'utf-8-bom': {
      const body = new TextEncoder().encode(written);
      const bytes = new Uint8Array(BOM.length + body.length);
      bytes.set(BOM);
      bytes.set(body, BOM.length);
      return bytes;
    }
    case 'utf-8':
      return new TextEncoder().encode(written);
  }
  throw new Error(`no such encoding: ${encoding}`);
}

// Windows finds a header whatever the case of its name (<Windows.h>, "CONIO.H"); here the
// headers have lower-case names. Each name included is written in lower case (ASCII letters
// only, so that its length, and the compiler's columns after it, stay as they are).
const INCLUDE = /^([ \t]*#[ \t]*include[ \t]*)(<[^>\n]*>|"[^"\n]*")/gm;
const lowerCaseIncludes = (text) =>
  text.replace(INCLUDE, (_, directive, name) => directive + name.replace(/[A-Z]/g, (letter) => letter.toLowerCase()));

// Visual Studio takes "void main()", and a bare "return;" in it, which ends the program with
// status 0; the compiler here, as the standard, wants int: the line becomes "int  main()", and
// each such "return" of its body "_Ret0_", which microsoft_crt.h defines as "return 0", their
// columns kept (as own-source does for ./run FILE.cpp).
const VOID_MAIN = /^([ \t]*)void([ \t]+main[ \t]*\()/gm;
function intMain(text) {
  const where = places(text);
  const code = (k) => where[k] === 'code';
  const skip = (k, lines) => {
    while (code(k) && (lines ? /[ \t\r\n]/ : /[ \t]/).test(text[k])) ++k;
    return k;
  };
  const returns = [];
  for (const match of text.matchAll(VOID_MAIN)) {
    let k = match.index + match[0].length - 1; // its "("
    if (!code(k)) {
      continue;
    }
    // Its parameters, then its body: a declaration alone has none.
    for (let depth = 0; k < text.length; ++k) {
      depth += !code(k) ? 0 : text[k] === '(' ? 1 : text[k] === ')' ? -1 : 0;
      if (depth === 0) break;
    }
    k = skip(k + 1, true);
    for (let depth = 0; k < text.length && (depth > 0 || (code(k) && text[k] === '{')); ++k) {
      if (!code(k)) {
        continue;
      }
      if (text[k] === '{' || text[k] === '}') {
        depth += text[k] === '{' ? 1 : -1;
        if (depth === 0) break;
      } else if (text.startsWith('return', k) && !/\w/.test(text[k - 1] ?? '') && !/\w/.test(text[k + 6] ?? '') &&
        code(k) && text[skip(k + 6, true)] === ';' && code(skip(k + 6, true))) {
        returns.push(k);
      }
    }
  }
  let made = text.replace(VOID_MAIN, '$1int $2');
  for (const k of returns) {
    made = `${made.slice(0, k)}_Ret0_${made.slice(k + 6)}`;
  }
  return made;
}

// A program that asks for a UTF-8 console (SetConsoleOutputCP(65001), CP_UTF8) writes UTF-8.
const WANTS_UTF8 = /65001|CP_UTF8/;

// Where each character of a C++ text stands: in a comment ('comment'), a string or character
// literal ('literal'), or the code ('code'), one per UTF-16 unit of it. A raw string
// (R"x(...)x") is a literal to its end; a quote after a number's digit (1'000) is not one.
export function places(text) {
  const where = new Array(text.length).fill('code');
  const mark = (from, to, place) => where.fill(place, from, to);
  let k = 0;
  while (k < text.length) {
    const c = text[k];
    const next = text[k + 1];
    if (c === '/' && next === '/') {
      let end = k;
      // A line comment goes on after a backslash that ends its line.
      while (end < text.length && (text[end] !== '\n' || text[end - 1] === '\\')) ++end;
      mark(k, end, 'comment');
      k = end;
    } else if (c === '/' && next === '*') {
      const close = text.indexOf('*/', k + 2);
      const end = close < 0 ? text.length : close + 2;
      mark(k, end, 'comment');
      k = end;
    } else if (/[A-Za-z_0-9]/.test(c)) {
      let end = k;
      while (end < text.length && (/[A-Za-z_0-9]/.test(text[end]) ||
        (/[0-9]/.test(c) && text[end] === "'" && /[0-9A-Za-z_]/.test(text[end + 1] ?? '')))) ++end;
      const word = text.slice(k, end);
      if (text[end] === '"' && /^(u8|u|U|L)?R$/.test(word)) {
        const open = text.indexOf('(', end);
        const close = open < 0 ? -1 : text.indexOf(`)${text.slice(end + 1, open)}"`, open);
        const last = close < 0 ? text.length : close + (open - end) + 1;
        mark(end, last, 'literal');
        k = last;
      } else {
        k = end;
      }
    } else if (c === '"' || c === "'") {
      let end = k + 1;
      while (end < text.length && text[end] !== c && text[end] !== '\n') {
        end += text[end] === '\\' ? 2 : 1;
      }
      mark(k, Math.min(end + 1, text.length), 'literal');
      k = end + 1;
    } else {
      ++k;
    }
  }
  return where;
}

// The bytes of `text` in Windows-1251, as a Windows compiler turns a UTF-8 source's literals into
// the console's code page: a character it lacks becomes "?", and one in a string or character
// literal is told ({character, line, column}, as Visual Studio warns of it); one in a comment
// is nobody's concern.
function lenient1251(text) {
  const where = places(text);
  const replaced = [];
  const wide = wideLiterals(text, where);
  const bytes = in1251(text, (character, line, column, at) => {
    if (where[at] !== 'comment') {
      replaced.push({ character, line, column });
    }
  }, (at) => wide[at] === 1);
  return { bytes, replaced };
}

// Which characters of `text` (one per UTF-16 unit) are in a wide literal, L"..." or L'...' (or
// u"...", U"...", u8"...", raw or not): 1 at each, 0 elsewhere. The compiler takes those in
// UTF-8 only, and makes their characters wchar_t's (char16_t's, ...) itself, as Visual Studio
// does from a Windows-1251 source: they reach it in UTF-8 in a source that is otherwise
// Windows-1251, their characters' columns one byte later each.
const WIDE_PREFIX = /(?:^|[^A-Za-z_0-9])(?:u8|[uUL])R?$/;
function wideLiterals(text, where) {
  const wide = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) {
    if (where[k] === 'literal' && where[k - 1] !== 'literal' && WIDE_PREFIX.test(text.slice(Math.max(0, k - 4), k))) {
      for (let end = k; end < text.length && where[end] === 'literal'; ++end) {
        wide[end] = 1;
      }
    }
  }
  return wide;
}

// The bytes the compiler gets for the text of a program saved in `encoding`, as a compiler on
// Windows would read them, and the characters of its literals that had to become "?"
// ({bytes, replaced, encoding}, the encoding they are in): a Windows-1251 program as its bytes; a UTF-8 one (typed in the page, or a
// UTF-8 file) that does not switch the console to UTF-8 in Windows-1251 too, its literals as
// the console shows and reads them, a character that code page lacks "?" (in a comment, or in a
// literal with a warning). One that switches it to UTF-8 in UTF-8, without a byte order mark.
// In every case with the names of its headers in lower case, and a "void main()" as "int  main()".
export function compiled(text, encoding) {
  const source = intMain(lowerCaseIncludes(text));
  if (encoding === 'windows-1251' || (/[^\x00-\x7f]/.test(source) && !WANTS_UTF8.test(source))) {
    return { ...lenient1251(source), encoding: 'windows-1251' };
  }
  return { bytes: new TextEncoder().encode(source), replaced: [], encoding: 'utf-8' };
}
