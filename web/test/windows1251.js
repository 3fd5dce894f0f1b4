// Windows-1251, the code page the native programs write and read in an English or Cyrillic
// locale: what the page's tests compare the page's screen with and type into a native run.
// The browser's and Node's TextDecoder knows it; the way back is its table turned round.
const decoder = new TextDecoder('windows-1251');
const byteOf = new Map();
for (let byte = 0x80; byte <= 0xff; ++byte) {
  const character = decoder.decode(Uint8Array.of(byte));
  if (character !== '\ufffd' && !byteOf.has(character)) {
    byteOf.set(character, byte);
  }
}

const QUESTION_MARK = 0x3f;

export const decode = (bytes) => decoder.decode(bytes);

// A text as the program gets it typed: one byte a character, "?" for one the code page lacks.
export const encode = (text) =>
  Uint8Array.from(text, (character) => {
    const code = character.codePointAt(0);
    return code < 0x80 ? code : (byteOf.get(character) ?? QUESTION_MARK);
  });
