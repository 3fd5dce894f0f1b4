// Builds the precompiled headers of the page's compiler (precompiled.js) with that compiler, as
// the page runs it, under Node.js:
//
//   node precompile.mjs SITE FLAGS.json OUT
//
// SITE is the page's folder as the build has it so far: the compiler (compiler/bundle.js and its
// files) and the console layer's headers (library/include/, library/windows/). FLAGS.json is the
// flags the programs are built with (its "language" ones build the headers). OUT gets NAME.pch
// for each header NAME.
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { PRECOMPILED, precompileArguments } from '../precompiled.js';

const [site, flagsFile, out] = process.argv.slice(2);
if (out === undefined) {
  console.error('usage: node precompile.mjs SITE FLAGS.json OUT');
  process.exit(2);
}

// The files of `folder` as the compiler takes a tree: a folder an object, a file its bytes.
function tree(folder) {
  const files = {};
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    files[name] = statSync(file).isDirectory() ? tree(file) : readFileSync(file);
  }
  return files;
}

const { runClang } = await import(pathToFileURL(path.resolve(site, 'compiler/bundle.js')));
const { language } = JSON.parse(readFileSync(flagsFile, 'utf8'));
const include = tree(path.join(site, 'library/include'));
const windows = tree(path.join(site, 'library/windows'));
mkdirSync(out, { recursive: true });
// The compiler's files, read once, without a line of progress for each.
await runClang(null, {}, { fetchProgress: () => {} });
for (const header of Object.values(PRECOMPILED)) {
  const pieces = [];
  let errors = '';
  try {
    await runClang(['clang++', ...precompileArguments(header, language)],
      { exercise: { include, windows, pch: { [header.name]: new TextEncoder().encode(header.text) } } }, {
        stdout: (bytes) => {
          if (bytes) pieces.push(Buffer.from(bytes));
        },
        stderr: (bytes) => {
          if (bytes) errors += Buffer.from(bytes).toString();
        },
      });
  } catch (error) {
    console.error(`${header.name} could not be precompiled (${error?.message ?? error}):\n${errors}`);
    process.exit(1);
  }
  writeFileSync(path.join(out, `${header.name}.pch`), Buffer.concat(pieces));
}
