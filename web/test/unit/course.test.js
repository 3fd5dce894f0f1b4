// A course folder's list (course/format.mjs): what a teacher writes and what it gives, every
// fault named by its line, and a program's output against a dialogue (dialogue-check.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { parseCourse } from '../../course/format.mjs';
import { compareOutput, typedAfterPrompts } from '../../dialogue-check.js';

const sources = new Set(['sum-two', 'greet', 'numeral-writer']);
const parse = (text, options = {}) =>
  parseCourse(text, { hasSource: (name) => sources.has(name), taken: ['numeral-writer'], ...options });

test('a course gives its exercises, their texts in either language and their dialogues', () => {
  const course = parse([
    '# Week 3',
    'replace: no',
    '',
    '[sum-two]',
    'title: Sum of two numbers',
    'title.bg: Сбор на две числа',
    'description.bg: чете две числа и извежда сбора им',
    'dialogue:',
    '| Enter a: [[2]]',
    '| Enter b: [[ 3 ]]',
    '|',
    '|   Sum: 5',
    'dialogue:',
    '| Enter a: [[]]',
    '[greet]',
    'dialogue:',
    '| Име: [[Иван]]',
    '| Здравей, Иван!',
  ].join('\r\n'));
  assert.deepEqual(course.faults, []);
  assert.equal(course.replace, false);
  assert.deepEqual(course.exercises, [
    {
      name: 'sum-two', source: 'sum-two.cpp',
      title: { en: 'Sum of two numbers', bg: 'Сбор на две числа' },
      description: { bg: 'чете две числа и извежда сбора им' },
      dialogues: [
        {
          line: 8, input: '2\n 3 \n', output: 'Enter a: Enter b: \n  Sum: 5\n',
          typed: [{ at: 9, text: '2\n' }, { at: 18, text: ' 3 \n' }],
        },
        { line: 13, input: '\n', output: 'Enter a: ', typed: [{ at: 9, text: '\n' }] },
      ],
    },
    {
      name: 'greet', source: 'greet.cpp', title: {}, description: {},
      dialogues: [{ line: 16, input: 'Иван\n', output: 'Име: Здравей, Иван!\n', typed: [{ at: 5, text: 'Иван\n' }] }],
    },
  ]);
  assert.equal(parse('replace: yes\n[numeral-writer]\n').replace, true, 'a suite\'s name in its place');
});

test('every fault is named with its line, and the lines after it are still read', () => {
  const cases = [
    ['', 1, /no exercises/],
    ['[sum two]', 1, /"sum two" is no exercise's name/],
    ['[-x]', 1, /no exercise's name/],
    ['[sum-two]\n[sum-two]', 2, /listed twice/],
    ['[missing]', 1, /there is no missing\.cpp beside the list/],
    ['[numeral-writer]', 1, /one of the suite's own exercises/],
    ['title: early\n[sum-two]', 1, /before the first exercise/],
    ['dialogue:\n[sum-two]', 1, /dialogue before the first exercise/],
    ['| text\n[sum-two]', 1, /outside a dialogue/],
    ['[sum-two]\nreplace: yes', 2, /"replace:" stands before the first exercise/],
    ['replace: maybe\n[sum-two]', 1, /"yes" or "no", not "maybe"/],
    ['replace: yes\nreplace: no\n[sum-two]', 2, /given twice \(first on line 1\)/],
    ['[sum-two]\ncolour: red', 2, /no such key "colour"/],
    ['[sum-two]\ntitle:', 2, /"title:" with nothing after it/],
    ['[sum-two]\ntitle: a\ntitle: b', 3, /"title:" twice for sum-two/],
    ['[sum-two]\njust words', 2, /none of "\[name\]"/],
    ['[sum-two]\ndialogue: 2 3', 2, /go under "dialogue:"/],
    ['[sum-two]\ndialogue:\ntitle: x', 2, /a dialogue with no lines/],
    ['[sum-two]\ndialogue:', 2, /a dialogue with no lines/],
    ['[sum-two]\ndialogue:\n| a: [[2]] b', 3, /at its end/],
    ['[sum-two]\ndialogue:\n| a: [[2]][[3]]', 3, /at its end/],
    ['[sum-two]\ndialogue:\n| a: [[2', 3, /without its/],
    ['[sum-two]\ndialogue:\n| a: ]] [[2]]', 3, /without its/],
    ['[sum-two]\ndialogue:\n| €uro ☺', 3, /"☺" has no place in Windows-1251/],
  ];
  for (const [text, line, message] of cases) {
    const { faults } = parse(text, { file: 'week3/course.txt' });
    assert.equal(faults.length, 1, `${JSON.stringify(text)}: ${JSON.stringify(faults)}`);
    assert.equal(faults[0].file, 'week3/course.txt');
    assert.equal(faults[0].line, line, JSON.stringify(text));
    assert.match(faults[0].message, message, JSON.stringify(text));
  }
  // The lines under a name with a fault are not faults again; every fault is found.
  const { faults } = parse('[bad name]\ntitle: x\ndialogue:\n| y\n[sum-two]\ncolour: red\n[greet]\ntitle:');
  assert.deepEqual(faults.map(({ line }) => line), [1, 6, 8]);
});

test('an output against the expected one: the first line that differs, a missing line break too', () => {
  for (const [expected, actual, line] of [
    ['a\nb\n', 'a\nb\n', null],
    ['a\nb\nc\n', 'a\nb\nC\n', 3],
    ['a\nb\n', 'a\nb', 2],
    ['a\n', 'a\nmore\n', 2],
    ['a\nb\n', '', 1],
    ['', '', null],
  ]) {
    const result = compareOutput(expected, actual);
    assert.equal(result.passed, line === null, JSON.stringify([expected, actual]));
    assert.equal(result.line, line, JSON.stringify([expected, actual]));
  }
  assert.deepEqual(compareOutput('x\ny', 'x\n').expected, ['x\n', 'y']);
});

test('both outputs are shown as a console shows them, what is typed echoed up to the difference', () => {
  const [dialogue] = parse('[sum-two]\ndialogue:\n| Enter a: [[-7]]\n| Enter b: [[10]]\n| Sum: 3\n').exercises[0].dialogues;
  const wrong = compareOutput(dialogue.output, 'Enter a: Enter b: Sum: 17\n', dialogue.typed);
  assert.deepEqual(wrong, {
    passed: false, line: 3,
    expected: ['Enter a: -7\n', 'Enter b: 10\n', 'Sum: 3\n'],
    actual: ['Enter a: -7\n', 'Enter b: 10\n', 'Sum: 17\n'],
  });
  // A prompt of its own in place of the second: the answers after it are not shown in the
  // program's output.
  assert.deepEqual(compareOutput(dialogue.output, 'Enter a: Number b: Sum: 3\n', dialogue.typed).actual,
    ['Enter a: -7\n', 'Number b: Sum: 3\n']);
  // The suite's dialogues are turns: each answer after its prompt, in the order they come.
  assert.deepEqual(typedAfterPrompts('a: b: a: end', [
    { prompt: 'a: ', answer: '1\n' }, { prompt: 'a: ', answer: '2\n' }, { prompt: 'c: ', answer: '3\n' },
  ]), [{ at: 3, text: '1\n' }, { at: 9, text: '2\n' }]);
});
