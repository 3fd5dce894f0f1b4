// Code pages as a console has them: the bytes a program writes are shown as characters of the
// output code page, and what the user types reaches the program as bytes of the input code
// page, one byte per character, "?" for a character the code page lacks.
//
// The browser's own TextDecoder knows the single-byte code pages; the way back (TextEncoder
// speaks only UTF-8) is the decoder's table turned round.

// Windows code page numbers and the names the browser's decoder knows them by.
const labels = new Map([
  [65001, 'utf-8'],
  [866, 'ibm866'],
  [874, 'windows-874'],
  [20866, 'koi8-r'],
  [21866, 'koi8-u'],
]);
for (let page = 1250; page <= 1258; ++page) {
  labels.set(page, `windows-${page}`);
}
for (const part of [2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16]) {
  labels.set(28590 + part, `iso-8859-${part}`);
}

const QUESTION_MARK = 0x3f;

// The code page `number`, or null where the browser cannot show it. A code page decodes a run
// of bytes into text (a UTF-8 letter split across two runs is joined) and encodes one typed
// character into its bytes.
export function codePage(number) {
  const label = labels.get(number);
  if (label === undefined) {
    return null;
  }
  if (number === 65001) {
    const decoder = new TextDecoder('utf-8');
    const encoder = new TextEncoder();
    return {
      number,
      decode: (bytes) => decoder.decode(bytes, { stream: true }),
      encode: (character) => encoder.encode(character),
    };
  }
  const decoder = new TextDecoder(label);
  const bytesOf = new Map();
  for (let byte = 0x80; byte <= 0xff; ++byte) {
    const character = decoder.decode(Uint8Array.of(byte));
    if (character !== '\ufffd' && !bytesOf.has(character)) {
      bytesOf.set(character, byte);
    }
  }
  return {
    number,
    decode: (bytes) => decoder.decode(bytes),
    encode: (character) => {
      const code = character.codePointAt(0);
      if (code < 0x80) {
        return Uint8Array.of(code);
      }
      return Uint8Array.of(bytesOf.get(character) ?? QUESTION_MARK);
    },
  };
}

// What a terminal that has not been given a code page does: it shows the bytes as UTF-8 and
// hands a program ASCII alone, "?" for any other character.
export function untranslated() {
  const decoder = new TextDecoder('utf-8');
  return {
    number: 0,
    decode: (bytes) => decoder.decode(bytes, { stream: true }),
    encode: (character) => {
      const code = character.codePointAt(0);
      return Uint8Array.of(code < 0x80 ? code : QUESTION_MARK);
    },
  };
}

// A whole text in the code page `page`, one character after another.
export function encodeText(page, text) {
  const parts = Array.from(text, (character) => page.encode(character));
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
