// A course folder's list, course.txt: the teacher's own exercises, each a NAME.cpp beside it,
// with its title and description in English and Bulgarian (either may be missing) and the
// dialogues its program must hold. It is plain text, written by hand (the README shows one):
//
//   # A comment; blank lines are free.
//   replace: yes                 the course's exercises instead of the suite's (default: no)
//
//   [sum-two]                    an exercise: sum-two.cpp in the folder
//   title: Sum of two numbers
//   title.bg: Сбор на две числа
//   description: reads two numbers and prints their sum
//   description.bg: чете две числа и извежда сбора им
//   dialogue:                    a dialogue: its lines as a console shows them, each after "| ",
//   | Enter a: [[2]]             and what is typed, with its Enter, in [[ ]] at a line's end
//   | Enter b: [[3]]
//   | Sum: 5
//
// parseCourse() reads it into the exercises and every fault in it, each with its line; a course
// with a fault is not used at all.

import { encode, Unencodable } from '../source-text.js';

const NAME = /^[A-Za-z0-9][A-Za-z0-9_-]*$/;
const KEYS = new Set(['title', 'title.bg', 'description', 'description.bg']);
const TYPED = /\[\[(.*?)\]\]/g;

// A line of a dialogue: the text it shows (its typed part taken out) and what it types, or a
// fault.
function dialogueLine(rest) {
  const line = rest.startsWith(' ') ? rest.slice(1) : rest;
  const typed = [...line.matchAll(TYPED)];
  if (typed.length === 0) {
    if (line.includes('[[') || line.includes(']]')) {
      return { fault: 'a "[[" without its "]]", or a "]]" without its "[["' };
    }
    return { shown: `${line}\n`, typed: '' };
  }
  const last = typed[typed.length - 1];
  if (typed.length > 1 || last.index + last[0].length !== line.length) {
    return { fault: 'what is typed, in [[ ]], stands once in a line, at its end (Enter ends it)' };
  }
  const shown = line.slice(0, last.index);
  if (shown.includes('[[') || shown.includes(']]') || last[1].includes('[[')) {
    return { fault: 'a "[[" without its "]]", or a "]]" without its "[["' };
  }
  return { shown, typed: `${last[1]}\n` };
}

// The character of `text` that Windows-1251 lacks, or null.
function unencodable(text) {
  try {
    encode(text, 'windows-1251');
    return null;
  } catch (error) {
    if (error instanceof Unencodable) {
      return error.character;
    }
    throw error;
  }
}

// The course in `text` (course.txt's contents), read from `file` (named in the faults): {replace,
// exercises: [{name, source, title: {en?, bg?}, description: {en?, bg?}, dialogues: [{line,
// input, output, typed: [{at, text}]}]}], faults: [{file, line, message}]}. `hasSource(name)` tells whether the
// folder has NAME.cpp; `taken` are the names of the suite's own exercises, which a course shown
// beside them cannot use.
export function parseCourse(text, { file = 'course.txt', hasSource = () => true, taken = [] } = {}) {
  const faults = [];
  const fault = (line, message) => faults.push({ file, line, message });
  const exercises = [];
  let replace = null;
  let replaceLine = 0;
  let exercise = null;
  let before = true; // no "[name]" line yet: the course's own keys only
  let dialogue = null;

  // A dialogue ends at the first line that is not one of its own.
  const endDialogue = () => {
    if (dialogue !== null && dialogue.lines === 0 && !dialogue.ignored) {
      fault(dialogue.line, 'a dialogue with no lines ("| " and what the console shows)');
    }
    dialogue = null;
  };

  const lines = text.replace(/^\uFEFF/, '').split(/\r?\n/);
  if (lines[lines.length - 1] === '') {
    lines.pop();
  }
  lines.forEach((raw, k) => {
    const number = k + 1;
    if (raw.startsWith('|')) {
      if (dialogue === null) {
        fault(number, 'a dialogue\'s line outside a dialogue (a "dialogue:" line comes first)');
        return;
      }
      dialogue.lines += 1;
      const line = dialogueLine(raw.slice(1));
      if (line.fault !== undefined) {
        fault(number, line.fault);
        return;
      }
      const missing = unencodable(line.shown + line.typed);
      if (missing !== null) {
        fault(number, `"${missing}" has no place in Windows-1251, the console's code page`);
        return;
      }
      dialogue.input += line.typed;
      dialogue.output += line.shown;
      if (line.typed !== '') {
        dialogue.typed.push({ at: dialogue.output.length, text: line.typed });
      }
      return;
    }
    endDialogue();
    const trimmed = raw.trim();
    if (trimmed === '' || trimmed.startsWith('#')) {
      return;
    }
    const section = /^\[(.*)\]$/.exec(trimmed);
    if (section !== null) {
      const name = section[1].trim();
      exercise = null;
      before = false;
      if (!NAME.test(name)) {
        fault(number, `"${name}" is no exercise's name (letters, digits, "-" and "_", a letter or digit first)`);
      } else if (exercises.some((other) => other.name === name)) {
        fault(number, `the exercise ${name} is listed twice`);
      } else if (!hasSource(name)) {
        fault(number, `there is no ${name}.cpp beside the list`);
      } else {
        exercise = { name, source: `${name}.cpp`, line: number, title: {}, description: {}, dialogues: [] };
        exercises.push(exercise);
      }
      return;
    }
    const pair = /^([A-Za-z.]+)\s*:(.*)$/.exec(trimmed);
    if (pair === null) {
      fault(number, 'a line that is none of "[name]", "key: value", "dialogue:", "| …" or "# …"');
      return;
    }
    const key = pair[1];
    const value = pair[2].trim();
    if (key === 'dialogue') {
      if (value !== '') {
        fault(number, 'a dialogue\'s lines go under "dialogue:", each after "| "');
      } else if (exercise !== null) {
        dialogue = { line: number, lines: 0, input: '', output: '', typed: [] };
        exercise.dialogues.push(dialogue);
      } else if (before) {
        fault(number, 'a dialogue before the first exercise ("[name]")');
      } else {
        dialogue = { line: number, lines: 0, input: '', output: '', typed: [], ignored: true };
      }
      return;
    }
    if (key === 'replace') {
      if (!before) {
        fault(number, '"replace:" stands before the first exercise');
      } else if (replace !== null) {
        fault(number, `"replace:" is given twice (first on line ${replaceLine})`);
      } else if (value !== 'yes' && value !== 'no') {
        fault(number, `"replace:" is "yes" or "no", not "${value}"`);
      } else {
        replace = value === 'yes';
        replaceLine = number;
      }
      return;
    }
    if (!KEYS.has(key)) {
      fault(number, `no such key "${key}" (title, title.bg, description, description.bg, dialogue)`);
      return;
    }
    if (exercise === null) {
      // Under a "[name]" that has a fault of its own, its lines are not faults again.
      if (before) {
        fault(number, `"${key}:" before the first exercise ("[name]")`);
      }
      return;
    }
    if (value === '') {
      fault(number, `"${key}:" with nothing after it`);
      return;
    }
    const [field, language = 'en'] = key.split('.');
    if (exercise[field][language] !== undefined) {
      fault(number, `"${key}:" twice for ${exercise.name}`);
      return;
    }
    exercise[field][language] = value;
  });
  endDialogue();

  if (exercises.length === 0 && faults.length === 0) {
    fault(Math.max(lines.length, 1), 'no exercises: each is a "[name]" line, with name.cpp beside the list');
  }
  if (replace !== true) {
    for (const exercise of exercises) {
      if (taken.includes(exercise.name)) {
        fault(exercise.line, `${exercise.name} is one of the suite's own exercises ("replace: yes" puts the course's in their place)`);
      }
    }
  }
  const found = exercises.map(({ line, dialogues, ...rest }) => ({
    ...rest,
    dialogues: dialogues.map(({ line: at, input, output, typed }) => ({ line: at, input, output, typed })),
  }));
  return { replace: replace === true, exercises: found, faults };
}

// The faults as the compiler writes its messages: "FILE:LINE: what is wrong", one a line.
export const faultLines = (faults) => faults.map(({ file, line, message }) => `${file}:${line}: ${message}`).join('\n');
