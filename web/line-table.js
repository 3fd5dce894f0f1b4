// The lines of a learner's program, by where their code is in its module, so that a fault can
// name the line it happened at. The compiler writes them as DWARF's line table (.debug_line, from
// -gline-directives-only); the compiler's worker reads the table of the program's own file from it
// once, at the compile (ownLines), and keeps it in the module as a small section of its own,
// "lines", in place of the debugging sections (withLines), which the program's worker reads only
// when a trap has ended the run (lineAt). Pure: the tests run it under Node.js.
const utf8 = new TextDecoder();
const SECTION = 'lines';
const CUSTOM = 0;
const CODE = 10;

// A reader of the bytes `bytes` from `at`: little-endian integers, LEB128 numbers and texts ended
// by a zero byte.
class Reader {
  constructor(bytes, at = 0) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.at = at;
  }

  u8() {
    return this.view.getUint8(this.at++);
  }

  u16() {
    this.at += 2;
    return this.view.getUint16(this.at - 2, true);
  }

  u32() {
    this.at += 4;
    return this.view.getUint32(this.at - 4, true);
  }

  uleb() {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = this.u8();
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  }

  sleb() {
    let value = 0;
    let shift = 0;
    let byte;
    do {
      byte = this.u8();
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte >= 0x80);
    return byte & 0x40 ? value - 2 ** shift : value;
  }

  text() {
    const end = this.bytes.indexOf(0, this.at);
    const found = utf8.decode(this.bytes.subarray(this.at, end));
    this.at = end + 1;
    return found;
  }
}

// The sections of a module's bytes: {id, name (a custom section's), start, end (of the whole
// section), content (where its content begins, after a custom section's name)}.
function sections(wasm) {
  const found = [];
  const reader = new Reader(wasm, 8);
  while (reader.at < wasm.length) {
    const start = reader.at;
    const id = reader.u8();
    const size = reader.uleb();
    const end = reader.at + size;
    let name = null;
    if (id === CUSTOM) {
      const length = reader.uleb();
      name = utf8.decode(wasm.subarray(reader.at, reader.at + length));
      reader.at += length;
    }
    found.push({ id, name, start, end, content: reader.at });
    reader.at = end;
  }
  return found;
}

// DWARF 5's forms of a line table's directories and files (DW_FORM_...) that LLVM writes, and
// what each takes: a text, or an offset into .debug_line_str or .debug_str, or a number.
const FORMS = {
  0x08: (reader) => reader.text(), // string
  0x1f: (reader, strings) => strings.line(reader.u32()), // line_strp
  0x0e: (reader, strings) => strings.info(reader.u32()), // strp
  0x0b: (reader) => reader.u8(), // data1
  0x05: (reader) => reader.u16(), // data2
  0x06: (reader) => reader.u32(), // data4
  0x07: (reader) => { reader.at += 8; }, // data8
  0x1e: (reader) => { reader.at += 16; }, // data16 (a file's MD5)
  0x0f: (reader) => reader.uleb(), // udata
  0x09: (reader) => { reader.at += reader.uleb(); }, // block
};
const PATH = 1;
const DIRECTORY = 2;

// DWARF 5's list of directories or files: each an object of its contents by their kind.
function entries(reader, strings) {
  const formats = [];
  for (let count = reader.u8(); count > 0; --count) {
    formats.push([reader.uleb(), reader.uleb()]);
  }
  const list = [];
  for (let count = reader.uleb(); count > 0; --count) {
    const entry = {};
    for (const [kind, form] of formats) {
      const read = FORMS[form];
      if (read === undefined) {
        throw new Error(`a line table's form ${form} is not known`);
      }
      entry[kind] = read(reader, strings);
    }
    list.push(entry);
  }
  return list;
}

// The rows of the line tables in `lineSection` (the bytes of .debug_line) whose unit is the one of
// the source file `file` (a name in the compile's own folder, as the compiler was given it):
// [address, line] pairs, the line 0 where the code is of another file (a header's function put
// into the program's), or where a sequence of rows ends. `strings` gives the texts of .debug_str
// and .debug_line_str at an offset.
function unitRows(lineSection, file, strings) {
  const rows = [];
  const reader = new Reader(lineSection);
  while (reader.at + 4 <= lineSection.length) {
    const length = reader.u32();
    if (length >= 0xfffffff0) {
      break; // 64-bit DWARF, which wasm32's compiler does not write
    }
    const end = reader.at + length;
    const version = reader.u16();
    if (version < 2 || version > 5) {
      reader.at = end;
      continue;
    }
    if (version >= 5) {
      reader.at += 2; // the sizes of an address and of a segment selector
    }
    const headerLength = reader.u32();
    const program = reader.at + headerLength;
    const minimumLength = reader.u8();
    if (version >= 4) {
      reader.u8(); // the most operations an instruction has: 1 but in VLIW
    }
    reader.u8(); // whether a row is a statement at first
    const lineBase = (reader.u8() << 24) >> 24;
    const lineRange = reader.u8();
    const opcodeBase = reader.u8();
    const operands = [0];
    for (let k = 1; k < opcodeBase; ++k) {
      operands.push(reader.u8());
    }
    // The program's own files, by their number in this unit: the file named `file` in the
    // compile's folder (directory 0).
    const own = new Set();
    if (version >= 5) {
      entries(reader, strings);
      entries(reader, strings).forEach((entry, number) => {
        if (entry[PATH] === file && (entry[DIRECTORY] ?? 0) === 0) own.add(number);
      });
    } else {
      while (reader.text() !== '') {
        // a directory
      }
      for (let number = 1; ; ++number) {
        const name = reader.text();
        if (name === '') break;
        const directory = reader.uleb();
        reader.uleb();
        reader.uleb();
        if (name === file && directory === 0) own.add(number);
      }
    }
    if (own.size === 0) {
      reader.at = end;
      continue;
    }
    reader.at = program;
    let sequence = [];
    let address = 0;
    let fileNumber = 1;
    let line = 1;
    const emit = () => sequence.push([address, own.has(fileNumber) ? line : 0]);
    const reset = () => {
      address = 0;
      fileNumber = 1;
      line = 1;
    };
    while (reader.at < end) {
      const opcode = reader.u8();
      if (opcode >= opcodeBase) {
        const adjusted = opcode - opcodeBase;
        address += Math.floor(adjusted / lineRange) * minimumLength;
        line += lineBase + (adjusted % lineRange);
        emit();
      } else if (opcode === 0) {
        const size = reader.uleb();
        const next = reader.at + size;
        const extended = reader.u8();
        if (extended === 1) {
          // The end of a sequence: a function the linker left out has the address of none (0 or
          // all ones), and is left out too.
          sequence.push([address, 0]);
          const first = sequence[0][0];
          if (first !== 0 && first < 0xffffff00) {
            rows.push(...sequence);
          }
          sequence = [];
          reset();
        } else if (extended === 2) {
          address = size === 5 ? reader.u32() : Number(reader.view.getBigUint64(reader.at, true));
        }
        reader.at = next;
      } else if (opcode === 1) {
        emit();
      } else if (opcode === 2) {
        address += reader.uleb() * minimumLength;
      } else if (opcode === 3) {
        line += reader.sleb();
      } else if (opcode === 4) {
        fileNumber = reader.uleb();
      } else if (opcode === 8) {
        address += Math.floor((255 - opcodeBase) / lineRange) * minimumLength;
      } else if (opcode === 9) {
        address += reader.u16();
      } else {
        for (let k = 0; k < operands[opcode]; ++k) {
          reader.uleb();
        }
      }
    }
    reader.at = end;
  }
  return rows;
}

// The lines of the source file `file` in the module `wasm` (its bytes, with the compiler's line
// table): [offset, line] pairs by their offset in the module, as the engines' stacks give it,
// the line 0 where the code is no line of the file's (another file's, or no function's); empty
// without a line table.
export function ownLines(wasm, file) {
  const all = sections(wasm);
  const custom = (name) => all.find((section) => section.name === name);
  const code = all.find((section) => section.id === CODE);
  const lineSection = custom('.debug_line');
  if (code === undefined || lineSection === undefined) {
    return [];
  }
  // The addresses of DWARF for WebAssembly are offsets in the code section's content.
  const codeReader = new Reader(wasm, code.start + 1);
  codeReader.uleb();
  const codeStart = codeReader.at;
  const textAt = (section) => (offset) => {
    if (section === undefined) return '';
    return new Reader(wasm.subarray(section.content, section.end), offset).text();
  };
  const strings = { line: textAt(custom('.debug_line_str')), info: textAt(custom('.debug_str')) };
  const rows = unitRows(wasm.subarray(lineSection.content, lineSection.end), file, strings)
    .map(([address, line]) => [codeStart + address, line]);
  // In the order of their offsets; where a sequence ends as another begins, the end first.
  return rows.sort(([a, lineA], [b, lineB]) => a - b || Math.sign(lineA) - Math.sign(lineB));
}

// The bytes `wasm` of a program compiled from `file` with a line table, as the page runs it: its
// sections of debugging information (DWARF's, .debug_*) left out, and the lines of `file`
// (ownLines) kept in a section of their own, which adds no offset to its code.
export function withLines(wasm, file) {
  const lines = ownLines(wasm, file);
  const kept = sections(wasm).filter((section) => section.id !== CUSTOM || !section.name.startsWith('.debug_'));
  const leb = (value) => {
    const bytes = [];
    do {
      bytes.push((value & 0x7f) | (value > 0x7f ? 0x80 : 0));
      value >>>= 7;
    } while (value > 0);
    return bytes;
  };
  const name = new TextEncoder().encode(SECTION);
  const table = new TextEncoder().encode(JSON.stringify({ file, lines: lines.flat() }));
  const content = [...leb(name.length), ...name];
  const header = [CUSTOM, ...leb(content.length + table.length), ...content];
  const size = 8 + kept.reduce((total, section) => total + section.end - section.start, 0) + header.length + table.length;
  const made = new Uint8Array(size);
  made.set(wasm.subarray(0, 8));
  let at = 8;
  for (const section of kept) {
    made.set(wasm.subarray(section.start, section.end), at);
    at += section.end - section.start;
  }
  made.set(header, at);
  made.set(table, at + header.length);
  return made;
}

// The file and line ("faults.cpp:29") of the code at `offset` in `module` (a compiled module
// withLines made), or null where it has none of its own file.
export function lineAt(module, offset) {
  const [section] = WebAssembly.Module.customSections(module, SECTION);
  if (section === undefined || !Number.isInteger(offset)) {
    return null;
  }
  const { file, lines } = JSON.parse(utf8.decode(section));
  // The last row at or before the offset.
  let low = 0;
  let high = lines.length / 2;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (lines[2 * middle] <= offset) low = middle + 1;
    else high = middle;
  }
  const line = low > 0 ? lines[2 * (low - 1) + 1] : 0;
  return line > 0 ? `${file}:${line}` : null;
}
