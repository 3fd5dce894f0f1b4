// The file tree of the compiler the page runs (Clang compiled to WebAssembly), with the system
// root the prebuilt programs are built against in place of the one it comes with:
//
//   node resources.mjs PACKAGED.tar SYSROOT BUILTINS OUT.tar
//
// PACKAGED.tar is the compiler's own tree, which it mounts at /usr: at once Clang's resource
// folder (include/ with Clang's own headers, lib/wasm32-unknown-wasip1/ with its built-in
// functions) and its system root (include/wasm32-wasip1/, include/c++/v1/, lib/wasm32-wasip1/).
// OUT.tar keeps Clang's own headers and takes the rest from SYSROOT (include/wasm32-wasip1/ with
// the C++ library's headers in c++/v1/, lib/wasm32-wasip1/) and the built-in functions from
// BUILTINS, the library the build's Clang links. Written as the compiler
// reads a tree: plain ustar entries, every folder before what it holds, names of at most 99 bytes.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [packaged, sysroot, builtins, out] = process.argv.slice(2);
if (out === undefined) {
  console.error('usage: node resources.mjs PACKAGED.tar SYSROOT BUILTINS OUT.tar');
  process.exit(2);
}

// The parts of the packaged tree that the system root and the built-in functions replace.
const REPLACED = ['include/c++', 'include/wasm32-wasip1', 'lib/wasm32-wasip1', 'lib/wasm32-unknown-wasip1', 'share/libc++'];
const replaced = (name) => REPLACED.some((part) => name === part || name.startsWith(`${part}/`));

const BLOCK = 512;
const decoder = new TextDecoder();
const text = (bytes) => decoder.decode(bytes.subarray(0, bytes.indexOf(0) === -1 ? bytes.length : bytes.indexOf(0)));

// The entries of a ustar archive: {name, folder, data}.
function* entries(archive) {
  for (let offset = 0; offset + BLOCK <= archive.length;) {
    const header = archive.subarray(offset, offset + BLOCK);
    const name = text(header.subarray(0, 100)).replace(/\/$/, '');
    if (name === '') {
      return;
    }
    const prefix = text(header.subarray(345, 500));
    const size = parseInt(text(header.subarray(124, 136)).trim() || '0', 8);
    const type = String.fromCharCode(header[156]);
    if (prefix !== '' || !['0', '\0', '5'].includes(type)) {
      throw new Error(`${packaged}: an entry the compiler cannot read (${prefix}${name}, type ${type})`);
    }
    yield { name, folder: type === '5', data: archive.subarray(offset + BLOCK, offset + BLOCK + size) };
    offset += BLOCK + Math.ceil(size / BLOCK) * BLOCK;
  }
}

const tree = new Map(); // name: the file's bytes, or null for a folder
function addFolders(name) {
  const parts = name.split('/');
  for (let k = 1; k < parts.length; ++k) {
    tree.set(parts.slice(0, k).join('/'), null);
  }
}
for (const entry of entries(readFileSync(packaged))) {
  if (!replaced(entry.name)) {
    addFolders(entry.name);
    tree.set(entry.name, entry.folder ? null : entry.data);
  }
}
// The C++ library's headers go to include/c++/v1, where Clang looks for them as well, and where
// their names are short enough for the compiler to read.
function addTree(folder, name, skip = null) {
  addFolders(`${name}/x`);
  for (const item of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, item.name);
    if (item.name === skip) {
      continue;
    }
    if (statSync(path).isDirectory()) {
      addTree(path, `${name}/${item.name}`);
    } else {
      tree.set(`${name}/${item.name}`, readFileSync(path));
    }
  }
}
addTree(join(sysroot, 'include/wasm32-wasip1'), 'include/wasm32-wasip1', 'c++');
addTree(join(sysroot, 'include/wasm32-wasip1/c++'), 'include/c++');
addTree(join(sysroot, 'lib/wasm32-wasip1'), 'lib/wasm32-wasip1');
// The library's <fstream> read as text where a program includes it, not from its module: the
// console layer's <fstream> (console/wasi/fstream, a module of its own) has it declare the file
// streams, which the library built without the file system leaves out, and its module `std` is
// built so.
const moduleMap = 'include/c++/v1/module.modulemap';
const fstream = '  module fstream {\n    module fwd { header "__fwd/fstream.h" }\n\n    header "fstream"\n';
const map = tree.get(moduleMap).toString();
if (!map.includes(fstream)) {
  throw new Error(`${moduleMap}: no module fstream as this expects it`);
}
tree.set(moduleMap, Buffer.from(map.replace(fstream, fstream.replace('header "fstream"', 'textual header "fstream"'))));
addFolders('lib/wasm32-unknown-wasip1/x');
tree.set('lib/wasm32-unknown-wasip1/libclang_rt.builtins.a', readFileSync(builtins));

function header(name, size, folder) {
  const bytes = new Uint8Array(BLOCK);
  const put = (offset, value) => bytes.set(new TextEncoder().encode(value), offset);
  if (Buffer.byteLength(name) > 99) {
    throw new Error(`${name}: a name longer than the compiler reads`);
  }
  put(0, name);
  put(100, folder ? '0000755\0' : '0000644\0');
  put(108, '0000000\0');
  put(116, '0000000\0');
  put(124, `${size.toString(8).padStart(11, '0')}\0`);
  put(136, '00000000000\0'); // no time: the same tree makes the same archive
  bytes[156] = folder ? 0x35 : 0x30;
  put(257, 'ustar\x0000');
  bytes.fill(0x20, 148, 156);
  const sum = bytes.reduce((total, byte) => total + byte, 0);
  put(148, `${sum.toString(8).padStart(6, '0')}\0 `);
  return bytes;
}

// Sorted, a folder comes before what it holds.
const names = [...tree.keys()].sort();
const blocks = [];
for (const name of names) {
  const data = tree.get(name);
  blocks.push(header(name, data?.length ?? 0, data === null));
  if (data !== null) {
    blocks.push(data, new Uint8Array((BLOCK - (data.length % BLOCK)) % BLOCK));
  }
}
blocks.push(new Uint8Array(2 * BLOCK));
writeFileSync(out, Buffer.concat(blocks));
