// A course folder for ./run: its list read and its faults told, and a program checked against an
// exercise's dialogues on this machine.
//   node course.mjs list DIR SUITE_LIST OUT
//     reads DIR/course.txt; on a fault, writes each ("DIR/course.txt:LINE: what") and ends with
//     status 1. Else writes OUT/programs.tsv, the launcher's list: the suite's programs of
//     SUITE_LIST (a build's programs.tsv) unless the course replaces them, then the course's (in
//     the folder "course", their sources course/NAME.cpp, which is DIR/NAME.cpp); OUT/names.txt,
//     the course's names, one a line; and OUT/course.json, the course as read.
//   node course.mjs prepare SOURCE OUT
//     writes SOURCE as a program of one's own is compiled on the page (source-text.js), named by
//     its path in the compiler's messages, to OUT.
//   node course.mjs dialogues DIALOGUE_INPUTS.wasm PAGE_LIST OUT [COURSE_JSON]
//     writes OUT, the dialogues of the page's Check: those of the suite's table (the page's build
//     of dialogue-inputs prints them) of the suite's exercises in PAGE_LIST, as {program, turns},
//     and a course's (its course.json) as {program, dialogues}.
//   node course.mjs check PROGRAM EXERCISE SUITE_BUILD [DIR]
//     runs PROGRAM against every dialogue of EXERCISE: the course's in DIR/course.txt, or one of
//     the suite's, whose dialogue is the suite's table's (SUITE_BUILD/bin/dialogue-inputs) and
//     whose output is what the suite's program writes for it; each output is shown as a console
//     shows it, what is typed echoed. Says how each went, and ends with
//     status 0 only when every one passed.
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, openSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { compareOutput, typedAfterPrompts, visible } from '../dialogue-check.js';
import { compiled, decode, encode } from '../source-text.js';
import { faultLines, parseCourse } from './format.mjs';

const COURSE_FILE = 'course.txt';
// A run of a dialogue ends after this long, whatever it does.
const TIME_LIMIT_MS = 5000;
const decoder1251 = new TextDecoder('windows-1251');

const suiteOf = (list) => readFileSync(list, 'utf8').split('\n').filter((line) => line !== '')
  .map((line) => line.split('\t'));

// The course in `folder`, or its faults written out and the end of this command.
function readCourse(folder, taken) {
  const file = path.join(folder, COURSE_FILE);
  if (!existsSync(file)) {
    process.stderr.write(`${file}: there is no such file: a course folder lists its exercises in ${COURSE_FILE}\n`);
    process.exit(1);
  }
  const course = parseCourse(readFileSync(file, 'utf8'), {
    file, taken, hasSource: (name) => existsSync(path.join(folder, `${name}.cpp`)),
  });
  if (course.faults.length > 0) {
    process.stderr.write(`${faultLines(course.faults)}\n`);
    process.exit(1);
  }
  return course;
}

// A course exercise's line in the list: its title, then its description, in English where it
// has them.
const described = ({ title, description }, language) => {
  const other = language === 'en' ? 'bg' : 'en';
  return [title[language] ?? title[other], description[language] ?? description[other]]
    .filter((part) => part !== undefined).join(': ');
};

function list(folder, suiteList, out) {
  const suite = suiteOf(suiteList);
  const course = readCourse(folder, suite.map(([name]) => name));
  const rows = course.replace ? [] : suite;
  for (const exercise of course.exercises) {
    const shown = (language) => described(exercise, language) || exercise.name;
    rows.push([exercise.name, 'course', `course/${exercise.source}`, shown('en'), shown('bg')]);
  }
  mkdirSync(out, { recursive: true });
  writeFileSync(path.join(out, 'names.txt'), course.exercises.map(({ name }) => `${name}\n`).join(''));
  writeFileSync(path.join(out, 'programs.tsv'), rows.map((row) => `${row.join('\t')}\n`).join(''));
  writeFileSync(path.join(out, 'course.json'), `${JSON.stringify(course, null, 2)}\n`);
}

// Whether the process `pid` waits in a read of its standard input (Linux tells it: the call it
// is in, and its first argument). Elsewhere, unknown (null).
function readsInput(pid) {
  try {
    const [call, descriptor] = readFileSync(`/proc/${pid}/syscall`, 'utf8').split(' ');
    return call === '0' && Number(descriptor) === 0;
  } catch {
    return null;
  }
}

// Runs `program` with `input` (bytes) typed into it and its standard input left open, as a
// console's is: {output (bytes), status} when it ended, or {waits: true} when it waits for more
// input than the dialogue has, or {timedOut: true} when it was still running at the time limit.
function runDialogue(program, input) {
  return new Promise((resolve) => {
    const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'pipe'] });
    const chunks = [];
    let outcome = null;
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.stderr.on('data', () => {});
    child.stdin.on('error', () => {}); // a program that ends before it has read all of it
    child.stdin.write(input);
    const finish = (found) => {
      outcome ??= found;
      clearInterval(watch);
      clearTimeout(limit);
      child.kill('SIGKILL');
    };
    // Waiting in a read once the whole input has been read: more input than the dialogue has.
    let idle = 0;
    const watch = setInterval(() => {
      if (child.stdin.writableLength === 0 && readsInput(child.pid) === true) {
        idle += 1;
        if (idle >= 3) {
          finish({ waits: true });
        }
      } else {
        idle = 0;
      }
    }, 50);
    const limit = setTimeout(() => finish({ timedOut: true }), TIME_LIMIT_MS);
    child.on('close', (status, signal) => {
      clearInterval(watch);
      clearTimeout(limit);
      resolve(outcome ?? { output: Buffer.concat(chunks), status: status ?? 128, signal });
    });
  });
}

// The dialogues of `exercise`: [{input (bytes), output (text), where}].
function dialoguesOf(exercise, suiteBuild, folder) {
  const suite = suiteOf(path.join(suiteBuild, 'programs.tsv')).map(([name]) => name);
  if (folder !== undefined) {
    const course = readCourse(folder, suite);
    const found = course.exercises.find(({ name }) => name === exercise);
    if (found !== undefined) {
      return found.dialogues.map(({ line, input, output, typed }) => ({
        input: encode(input, 'windows-1251'), output, typed, where: `${path.join(folder, COURSE_FILE)}:${line}`,
      }));
    }
    if (course.replace) {
      return null;
    }
  }
  if (!suite.includes(exercise)) {
    return null;
  }
  const table = JSON.parse(spawnSync(path.join(suiteBuild, 'bin/dialogue-inputs'), { encoding: 'latin1' }).stdout);
  const text = (bytes) => decoder1251.decode(Buffer.from(bytes, 'latin1'));
  return table.filter(({ program }) => program === exercise).map(({ turns }) => {
    const input = Buffer.from(turns.map(({ answer }) => answer).join(''), 'latin1');
    const reference = spawnSync(path.join(suiteBuild, 'bin', exercise), { input, timeout: TIME_LIMIT_MS });
    const output = decoder1251.decode(reference.stdout);
    const typed = typedAfterPrompts(output, turns.map(({ prompt, answer }) => ({ prompt: text(prompt), answer: text(answer) })));
    return { input, output, typed, where: `the suite's ${exercise}` };
  });
}


// The dialogue's output beside the program's, the first line that differs marked.
function sideBySide({ expected, actual, line }) {
  const width = Math.max(20, Math.floor(((process.stdout.columns || 100) - 10) / 2));
  const cell = (text) => {
    const shown = text === undefined ? '' : visible(text);
    return shown.length > width ? `${shown.slice(0, width - 1)}…` : shown.padEnd(width);
  };
  const rows = [`      ${'expected'.padEnd(width)} | the program's`];
  for (let k = 0; k < Math.max(expected.length, actual.length); ++k) {
    const mark = k + 1 === line ? '>' : ' ';
    rows.push(`${mark}${String(k + 1).padStart(4)} ${cell(expected[k])} | ${cell(actual[k])}`.trimEnd());
  }
  return rows.join('\n');
}

async function check(program, exercise, suiteBuild, folder) {
  const dialogues = dialoguesOf(exercise, suiteBuild, folder);
  if (dialogues === null) {
    process.stderr.write(`./run: there is no exercise ${exercise}\n`);
    return 2;
  }
  if (dialogues.length === 0) {
    process.stderr.write(`./run: ${exercise} has no dialogues to check against\n`);
    return 2;
  }
  let passed = 0;
  for (const [k, dialogue] of dialogues.entries()) {
    const heading = `Dialogue ${k + 1} of ${dialogues.length} (${dialogue.where})`;
    const run = await runDialogue(program, dialogue.input);
    if (run.waits) {
      console.log(`${heading}: failed: the program waits for more input than the dialogue has.`);
      continue;
    }
    if (run.timedOut) {
      console.log(`${heading}: failed: the program did not end within ${TIME_LIMIT_MS / 1000} s.`);
      continue;
    }
    const compared = compareOutput(dialogue.output, decoder1251.decode(run.output), dialogue.typed);
    if (compared.passed && run.status === 0) {
      console.log(`${heading}: passed.`);
      passed += 1;
    } else if (compared.passed) {
      console.log(`${heading}: failed: the output is right, but the program ended with status ${run.status}.`);
    } else {
      console.log(`${heading}: failed at line ${compared.line}:\n${sideBySide(compared)}`);
    }
  }
  console.log(`${passed} of ${dialogues.length} passed.`);
  return passed === dialogues.length ? 0 : 1;
}

// The source's bytes as the page's compiler gets a program of one's own, after a #line that names it.
function prepare(source, out) {
  const { text, encoding } = decode(readFileSync(source));
  const named = Buffer.from(`#line 1 ${JSON.stringify(path.resolve(source))}\n`);
  mkdirSync(path.dirname(out), { recursive: true });
  writeFileSync(out, Buffer.concat([named, compiled(text, encoding).bytes]));
}

async function dialoguesOfPage(inputs, pageList, out, courseJson) {
  const { WASI } = await import('node:wasi');
  const printed = path.join(path.dirname(out), 'dialogue-inputs.json');
  const descriptor = openSync(printed, 'w');
  const wasi = new WASI({ version: 'preview1', args: ['dialogue-inputs'], stdout: descriptor, returnOnExit: true });
  const instance = await WebAssembly.instantiate(await WebAssembly.compile(readFileSync(inputs)), wasi.getImportObject());
  const status = wasi.start(instance);
  closeSync(descriptor);
  if (status !== 0) {
    throw new Error(`${inputs} ended with status ${status}`);
  }
  const suite = new Set(suiteOf(pageList).filter(([, folder]) => folder !== 'course').map(([name]) => name));
  const entries = JSON.parse(readFileSync(printed, 'latin1')).filter(({ program }) => suite.has(program));
  if (courseJson !== undefined) {
    for (const { name, dialogues } of JSON.parse(readFileSync(courseJson, 'utf8')).exercises) {
      if (dialogues.length > 0) {
        entries.push({ program: name, dialogues: dialogues.map(({ input, output, typed }) => ({ input, output, typed })) });
      }
    }
  }
  writeFileSync(out, `${JSON.stringify(entries)}\n`);
}

const [command, ...rest] = process.argv.slice(2);
if (command === 'list' && rest.length === 3) {
  list(...rest);
} else if (command === 'dialogues' && (rest.length === 3 || rest.length === 4)) {
  await dialoguesOfPage(...rest);
} else if (command === 'prepare' && rest.length === 2) {
  prepare(...rest);
} else if (command === 'check' && (rest.length === 3 || rest.length === 4)) {
  process.exitCode = await check(...rest);
} else {
  process.stderr.write('usage: course.mjs list DIR SUITE_LIST OUT | prepare SOURCE OUT | check PROGRAM EXERCISE SUITE_BUILD [DIR]\n');
  process.exitCode = 2;
}
