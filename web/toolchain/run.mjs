// Runs one of the WebAssembly toolchain's commands (clang, clang++, ar, ranlib) as a native tool
// runs: node run.mjs NODE_MODULES COMMAND ARGUMENTS...
//
// The toolchain (clang and lld compiled to WebAssembly, from the @yowasp/clang package) works in
// a virtual file system of its own. The files a command reads are put into it at the paths they
// have here: every file named in the arguments, the headers of every include folder and of the
// folder of every source. The files it writes are written out afterwards. Relative paths are
// made absolute first. Two folders are the toolchain's own there (/usr holds its system root,
// /tmp its temporary files), so paths under them are given to it under another name and the
// dependency files it writes are given the real names back.
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, command, ...given] = process.argv.slice(2);
const toolchain = await import(pathToFileURL(resolve(modules, '@yowasp/clang/gen/bundle.js')));

const moved = '/.host';
const toVirtual = (path) => (/^\/(usr|tmp)(\/|$)/.test(path) ? moved + path : path);
const toHost = (text) => text.replaceAll(moved + '/', '/');

// A response file (@file) stands for the arguments in it, separated by blanks and quoted.
function expand(args) {
  return args.flatMap((arg) => {
    if (!arg.startsWith('@') || !existsSync(arg.slice(1))) {
      return [arg];
    }
    const words = readFileSync(arg.slice(1), 'utf8').match(/(?:[^\s"']+|"[^"]*"|'[^']*')+/g) ?? [];
    return expand(words.map((word) => word.replace(/["']/g, '')));
  });
}

// Options whose value is a path, given joined (-Ifolder) or as the next argument.
const folderOptions = ['-I', '-isystem', '-iquote', '-idirafter', '-L'];
const fileOptions = ['-o', '-MF', '-include', '-include-pch'];

const args = [];
const files = new Set();
const folders = new Set();
const outputs = new Set();
const expanded = expand(given);
// ar's first argument is its operation and its second the archive, which it reads and writes,
// as ranlib does its one argument.
if (command === 'ar' || command === 'ranlib') {
  const archive = command === 'ar' ? 1 : 0;
  const path = resolve(expanded[archive]);
  outputs.add(path);
  if (existsSync(path)) files.add(path);
  expanded[archive] = path;
}
for (let i = 0; i < expanded.length; ++i) {
  const arg = expanded[i];
  const folderOption = folderOptions.find((name) => arg.startsWith(name));
  const fileOption = fileOptions.find((name) => arg === name);
  if (arg === '-MT' || arg === '-MQ') {
    args.push(arg, expanded[++i]);
  } else if (folderOption) {
    const value = arg === folderOption ? expanded[++i] : arg.slice(folderOption.length);
    const path = resolve(value);
    folders.add(path);
    args.push(folderOption + toVirtual(path));
  } else if (fileOption) {
    const path = resolve(expanded[++i]);
    if (fileOption === '-o' || fileOption === '-MF') {
      outputs.add(path);
    } else {
      files.add(path);
    }
    args.push(fileOption, toVirtual(path));
  } else if (outputs.has(arg)) {
    args.push(toVirtual(arg));
  } else if (!arg.startsWith('-') && existsSync(arg) && statSync(arg).isFile()) {
    const path = resolve(arg);
    files.add(path);
    folders.add(dirname(path));
    args.push(toVirtual(path));
  } else {
    args.push(arg);
  }
}

const tree = {};
// The folder of the tree at a path here, made if need be (or null if it is not there).
function folderOf(root, path, create) {
  let folder = root;
  for (const part of toVirtual(path).split('/').filter(Boolean)) {
    if (!create && !(part in folder)) return null;
    folder = folder[part] ??= {};
  }
  return folder;
}
const nameOf = (path) => path.slice(path.lastIndexOf('/') + 1);
const givenFiles = new Map();
function give(path) {
  const data = readFileSync(path);
  givenFiles.set(path, data);
  folderOf(tree, dirname(path), true)[nameOf(path)] = new Uint8Array(data);
}
function giveHeaders(path) {
  if (!existsSync(path) || !statSync(path).isDirectory()) return;
  for (const entry of readdirSync(path, { withFileTypes: true })) {
    const inner = resolve(path, entry.name);
    if (entry.isDirectory() && entry.name !== 'node_modules' && !entry.name.startsWith('.')) {
      giveHeaders(inner);
    } else if (entry.isFile() && /\.(h|hh|hpp|inc)$/.test(entry.name)) {
      give(inner);
    }
  }
}
for (const folder of folders) giveHeaders(folder);
for (const file of files) give(file);
for (const output of outputs) folderOf(tree, dirname(output), true);
// Without -o, clang writes into its working folder (a.out, NAME.o), which is the root there.
const here = process.cwd();

// The toolchain reports the progress of its downloads on the console: there is none here.
console.log = () => {};
const write = (stream) => (bytes) => bytes && stream.write(toHost(Buffer.from(bytes).toString('latin1')), 'latin1');
const options = { stdout: write(process.stdout), stderr: write(process.stderr), decodeASCII: false };
let status = 0;
let result;
try {
  result = await (command === 'clang' || command === 'clang++'
    ? toolchain.runClang([command, ...args], tree, options)
    : toolchain.runLLVM([command, ...args], tree, options));
} catch (error) {
  if (!(error instanceof toolchain.Exit)) throw error;
  status = error.code;
}


// A dependency file without the toolchain's own headers (which are not files here), with the
// real names of the rest.
function dependencies(text) {
  const [target, ...rest] = text.replace(/\\\n/g, ' ').split(/(?<!\\): /);
  const kept = rest.join(': ').split(/(?<!\\)\s+/).filter((path) => path && !path.startsWith('/usr/'));
  return `${toHost(target)}: ${kept.map(toHost).join(' \\\n  ')}\n`;
}

// Every output the command was told to write, as it wrote it.
if (status === 0) {
  for (const output of outputs) {
    const data = folderOf(result, dirname(output), false)?.[nameOf(output)];
    if (!(data instanceof Uint8Array)) continue;
    const text = output.endsWith('.d') ? dependencies(Buffer.from(data).toString('latin1')) : null;
    mkdirSync(dirname(output), { recursive: true });
    writeFileSync(output, text === null ? data : Buffer.from(text, 'latin1'));
  }
  for (const [name, data] of Object.entries(result)) {
    if (data instanceof Uint8Array) {
      writeFileSync(`${here}/${name}`, data);
    }
  }
}
process.exitCode = status;
