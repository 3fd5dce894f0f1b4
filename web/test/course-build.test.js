// A course on the page's build (web/CMakeLists.txt, with EXERCISES_COURSE): a copy of the tests'
// course whose list has a fault stops the configure, naming the file and the line; one whose
// program does not compile stops the build with the compiler's message, naming the teacher's file.
// Needs the page's build tools (scripts/install-dependencies web) and its npm packages
// (build/web/npm); the builds go into a folder of their own.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const work = mkdtempSync(path.join(tmpdir(), 'course-build-'));
after(() => rmSync(work, { recursive: true, force: true }));

// A copy of the tests' course, changed by `change(folder)`, configured (and with `target`, that
// target built) as the page's build: its status and everything it wrote.
function build(name, change, target = null) {
  const folder = path.join(work, name);
  cpSync(path.join(ROOT, 'tests/course'), folder, { recursive: true });
  change(folder);
  const binary = path.join(work, `build-${name}`);
  const run = (args) => spawnSync('cmake', args, { cwd: ROOT, encoding: 'utf8' });
  let ran = run(['--preset', 'web', '-B', binary, `-DEXERCISES_COURSE=${folder}`,
    `-DEXERCISES_NPM_DIR=${path.join(ROOT, 'build/web/npm')}`]);
  if (ran.status === 0 && target !== null) {
    ran = run(['--build', binary, '--target', target]);
  }
  return { status: ran.status, said: ran.stdout + ran.stderr, folder };
}

test('a fault in the list stops the configure, named with its file and line', () => {
  const { status, said, folder } = build('faulty', (copy) => {
    const list = path.join(copy, 'course.txt');
    writeFileSync(list, readFileSync(list, 'utf8').replace('title: Sum of two numbers', 'colour: red'));
  });
  assert.notEqual(status, 0);
  assert.ok(said.includes(`${folder}/course.txt:3: no such key "colour"`), said);
  assert.match(said, /cannot be put on the page \(its\s+faults are above\)/);
});

test('a program of the course that does not compile stops the build with the compiler\'s message', () => {
  const { status, said, folder } = build('broken', (copy) => {
    const source = path.join(copy, 'sum-two.cpp');
    writeFileSync(source, readFileSync(source, 'utf8').replace('cin >> b;', 'cin >> b'));
  }, 'page');
  assert.notEqual(status, 0);
  assert.ok(said.includes(`${folder}/sum-two.cpp:10:`), said);
  assert.match(said, /error: expected ';'/);
});
