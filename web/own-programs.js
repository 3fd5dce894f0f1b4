// The learner's own programs: their names (file names without ".cpp", no two alike), the
// browser's storage that keeps them, and a program put into a link (Share) and read out of one.

// A name is letters and digits of any script, "-" and "_": a file name on every system, and a
// part of the page's address as it is.
const NAME = /^[\p{L}\p{M}\p{N}_-]+$/u;
const LONGEST_NAME = 60;
export const DEFAULT_NAME = 'program';

export const isName = (name) => typeof name === 'string' && name.length <= LONGEST_NAME && NAME.test(name);

// `text` (a name typed, a file's name without its ending) as a name: each run of other
// characters (spaces, dots, slashes) one "-", none at the ends; null when nothing is left.
export function safeName(text) {
  const name = String(text).normalize('NFC').replace(/[^\p{L}\p{M}\p{N}_-]+/gu, '-')
    .replace(/^-+|-+$/g, '').slice(0, LONGEST_NAME).replace(/-+$/, '');
  return name === '' ? null : name;
}

// The name of a program opened from the file `fileName`: the file's name without its ending, or
// `nameless` when nothing of it is left (the page's word for a program, in its language).
export function nameOfFile(fileName, nameless = DEFAULT_NAME) {
  const base = String(fileName).replace(/^.*[\\/]/, '');
  const dot = base.lastIndexOf('.');
  return safeName(dot > 0 ? base.slice(0, dot) : base) ?? nameless;
}

// `wanted`, or the first of wanted-2, wanted-3, ... that `taken(name)` does not hold (a number
// that ends `wanted` is its own: "lab-1" taken is followed by "lab-1-2", not by "lab-2").
export function freeName(wanted, taken) {
  if (!taken(wanted)) {
    return wanted;
  }
  for (let k = 2; ; ++k) {
    const suffix = `-${k}`;
    const name = wanted.slice(0, LONGEST_NAME - suffix.length) + suffix;
    if (!taken(name)) {
      return name;
    }
  }
}

const ENCODINGS = ['utf-8', 'utf-8-bom', 'windows-1251'];
const PREFIX = 'own-program:';

// The programs kept in `storage` (the browser's local storage, or null), each under its name:
// {name, text, encoding, newline}. What the storage refuses (a private window, a full disk) is
// kept as long as the page is, in `programs`, and the page goes on.
export class OwnPrograms {
  constructor(storage) {
    this.storage = storage;
    this.programs = new Map();
    let keys = [];
    try {
      keys = Array.from({ length: storage.length }, (_, k) => storage.key(k));
    } catch {
      // The storage cannot be read: nothing is kept from before.
    }
    for (const key of keys) {
      const name = key.slice(PREFIX.length);
      if (key.startsWith(PREFIX) && isName(name)) {
        const program = this.read(key, name);
        if (program !== null) {
          this.programs.set(name, program);
        }
      }
    }
  }

  // The program kept under `key`, or null for what is no program (written by something else).
  read(key, name) {
    try {
      const kept = JSON.parse(this.storage.getItem(key));
      return kept !== null && typeof kept === 'object' ? checked({ ...kept, name }) : null;
    } catch {
      return null;
    }
  }

  // The names, in the order a person reads a list of files.
  names() {
    return [...this.programs.keys()].sort((a, b) => a.localeCompare(b, undefined, { numeric: true }));
  }

  has(name) {
    return this.programs.has(name);
  }

  get(name) {
    return this.programs.get(name);
  }

  // The name `wanted` if no program has it, else the first free one after it.
  free(wanted) {
    return freeName(wanted, (name) => this.programs.has(name));
  }

  // Keeps `program` ({name, text, encoding, newline}) under its name.
  set(program) {
    const kept = { name: program.name, text: program.text, encoding: program.encoding, newline: program.newline };
    this.programs.set(kept.name, kept);
    this.try((storage) => storage.setItem(PREFIX + kept.name, JSON.stringify({
      text: kept.text, encoding: kept.encoding, newline: kept.newline,
    })));
    return kept;
  }

  remove(name) {
    this.programs.delete(name);
    this.try((storage) => storage.removeItem(PREFIX + name));
  }

  // The program named `from` named `to` (a free name).
  rename(from, to) {
    const program = this.programs.get(from);
    this.remove(from);
    return this.set({ ...program, name: to });
  }

  try(change) {
    try {
      change(this.storage);
    } catch {
      // Not kept: it lasts as long as the page.
    }
  }
}

// A program as a link or the storage has it, checked: its text a string, its encoding one of
// ours; null if it is not one.
function checked({ name, text, encoding = 'utf-8', newline = '\n', exercise }) {
  if (typeof text !== 'string' || !ENCODINGS.includes(encoding) || !['\n', '\r\n'].includes(newline) ||
    (name !== undefined && !isName(name)) || (exercise !== undefined && !isName(exercise))) {
    return null;
  }
  return { name, text, encoding, newline, ...(exercise === undefined ? {} : { exercise }) };
}

// The longest address Share makes. An address of up to 4,000 characters goes whole through every
// engine's address bar and history, and through the messengers a learner sends it with: the
// shortest limit among them is a chat message's 4,096 characters (Telegram's).
export const LONGEST_LINK = 4000;

// `bytes` through a compression stream, or its inverse: at most `most` bytes come out (null past
// them), so that a link made to unpack into gigabytes is only a link that holds no program.
async function through(stream, bytes, most = Infinity) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const pieces = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) {
      break;
    }
    length += value.length;
    if (length > most) {
      await reader.cancel();
      return null;
    }
    pieces.push(value);
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const piece of pieces) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

// The most a shared program unpacks into: far more than a link of LONGEST_LINK characters holds
// of a source.
const LARGEST_SHARED = 1024 * 1024;

const base64url = (bytes) => {
  let binary = '';
  for (let k = 0; k < bytes.length; k += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};

const fromBase64url = (text) => {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (character) => character.charCodeAt(0));
};

// A program (an own one: {name, text, encoding, newline}; an edited exercise: {exercise, text})
// as the text of a link's fragment: its JSON, compressed (deflate), in base64url.
export async function packShared(program) {
  const { name, text, encoding, newline, exercise } = program;
  const json = JSON.stringify(exercise === undefined ? { name, text, encoding, newline } : { exercise, text });
  return base64url(await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(json)));
}

// The program of a link's fragment, as packShared() wrote it; null for one that is not.
export async function unpackShared(packed) {
  try {
    const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64url(packed), LARGEST_SHARED);
    if (bytes === null) {
      return null;
    }
    const program = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    return program !== null && typeof program === 'object' ? checked(program) : null;
  } catch {
    return null;
  }
}
