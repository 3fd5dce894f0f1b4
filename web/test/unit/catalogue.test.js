// The page's catalogue of texts (catalogue.js): every text in every language, with the same
// placeholders; every key the page's files name is in it, and every text in it is used; and no
// text of the page's own is written inline, in its scripts or its HTML.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { DEFAULT_LANGUAGE, LANGUAGES, languageOf, placeholders, text, TEXTS } from '../../catalogue.js';

const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const read = (file) => readFileSync(path.join(WEB, file), 'utf8');
// The page's scripts that show texts, and those of its workers.
const SCRIPTS = readdirSync(WEB).filter((file) => file.endsWith('.js') && file !== 'catalogue.js');
const HTML = read('index.html');

test('every text is in every language, with the same placeholders', () => {
  for (const [key, entry] of Object.entries(TEXTS)) {
    assert.deepEqual(Object.keys(entry).sort(), Object.keys(LANGUAGES).sort(), `${key}: its languages`);
    for (const [language, string] of Object.entries(entry)) {
      assert.ok(string.trim() !== '' && string === string.trim(), `${key} in ${language}: no empty text`);
      assert.deepEqual(placeholders(string), placeholders(entry[DEFAULT_LANGUAGE]),
        `${key} in ${language}: placeholders`);
    }
    // Bulgarian in Cyrillic: a text in Latin letters alone is one left in English.
    if (/[A-Za-z]{3}/.test(entry.en.replace(/\{\w+\}/g, ''))) {
      assert.match(entry.bg, /[А-Яа-я]/, `${key} in Bulgarian is in Cyrillic`);
    }
  }
});

test('a text has its values filled in, in the language asked for; a missing key or value throws', () => {
  assert.equal(text('run.endedWithStatus', { name: 'figure-stack', status: 3 }),
    'figure-stack has ended with status 3.');
  assert.equal(text('run.endedWithStatus', { name: 'figure-stack', status: 3 }, 'bg'),
    'figure-stack приключи с код на изход 3.');
  assert.equal(text('own.item', { file: '{name}.cpp', encoding: 'UTF-8' }), '{name}.cpp, UTF-8',
    'values are not read again');
  assert.throws(() => text('no.such'), /no text no\.such/);
  assert.throws(() => text('run.ended', {}), /needs a value for \{name\}/);
});

test("the browser's language is the page's at the first visit: bg… Bulgarian, any other English", () => {
  const cases = [['bg', 'bg'], ['bg-BG', 'bg'], ['BG-bg', 'bg'], ['en-US', 'en'], ['de-DE', 'en'], ['', 'en'],
    [undefined, 'en'], ['b', 'en'], ['bgx', 'en']];
  for (const [browser, page] of cases) {
    assert.equal(languageOf(browser), page, String(browser));
  }
});

// The keys the page's files name: in index.html's data-text* attributes, in the scripts' calls of
// text() and show(), and any other literal of the form "part.name" whose part is one of the
// catalogue's (a key picked where it is used, a stage the compiler's worker sends).
function keysUsed() {
  const used = new Map();
  const add = (key, where) => used.set(key, [...(used.get(key) ?? []), where]);
  for (const [, key] of HTML.matchAll(/ data-text(?:-title|-label|-content)?="([^"]*)"/g)) {
    add(key, 'index.html');
  }
  const parts = new Set(Object.keys(TEXTS).map((key) => key.split('.')[0]));
  for (const file of SCRIPTS) {
    const source = read(file);
    for (const [, key] of source.matchAll(/\b(?:text\(|show\(\w+(?:\.\w+)*,)\s*'([\w.]+)'/g)) {
      add(key, file);
    }
    for (const [, key] of source.matchAll(/'([a-z]+\.[a-zA-Z0-9]+)'/g)) {
      if (parts.has(key.split('.')[0])) {
        add(key, file);
      }
    }
  }
  return used;
}

test('every key the page names is in the catalogue, and every text in it is used', () => {
  const used = keysUsed();
  for (const [key, files] of used) {
    assert.ok(Object.hasOwn(TEXTS, key), `${key} (${[...new Set(files)].join(', ')}) is in the catalogue`);
  }
  for (const key of Object.keys(TEXTS)) {
    assert.ok(used.has(key), `${key} is used`);
  }
});

// The literals of `source` that a script shows as they are: put into an element's text, a title,
// an accessible name, the status line or the compiler's progress, or sent as a text to show. A
// literal whose words are all in its ${values} writes no text of its own.
function inlineTexts(source) {
  const shows = [
    /\.(?:textContent|innerText|innerHTML|outerHTML|title|placeholder|label)\s*\+?=\s*/g,
    /\.setAttribute\(\s*'(?:aria-label|title|placeholder|alt)',\s*/g,
    /\b(?:showStatus\(\s*'[\w-]+',|\.show\(\s*'[\w-]+',|onProgress\(|show\(\w+(?:\.\w+)*,\s*\(\)\s*=>)\s*/g,
    /\b(?:text|message|textContent|innerText|innerHTML|title|placeholder):\s*/g,
    // Text put into the page as nodes, or as markup, each argument of the call.
    /\.(?:append|prepend|replaceChildren|before|after|replaceWith|insertAdjacentText|insertAdjacentHTML)\((?:[^()]*?,\s*)*/g,
    /\bcreateTextNode\(\s*/g,
    /\s(?:\?\?|\?|:)\s*/g, // either side of a choice
  ];
  const found = new Map(); // by where each starts
  for (const pattern of shows) {
    for (const match of source.matchAll(pattern)) {
      const rest = source.slice(match.index + match[0].length);
      const literal = /^(['"])((?:\\.|(?!\1).)*)\1|^`((?:\\.|[^`])*)`/.exec(rest);
      if (literal === null) {
        continue;
      }
      const words = (literal[2] ?? literal[3]).replace(/\$\{[^}]*\}/g, '').trim();
      if (/[A-Za-z]{2,}\s+[A-Za-z]{2,}/.test(words) || /^[A-Z][a-z]+$/.test(words)) {
        found.set(match.index + match[0].length, literal[0]);
      }
    }
  }
  return [...found.values()].sort();
}

test('no text of the page is written inline in its scripts', () => {
  // The scan finds what it is meant to.
  assert.deepEqual(inlineTexts([
    "statusText.textContent = 'Transcript copied.';",
    "button.title = `Delete ${name}`;",
    "element.setAttribute('aria-label', 'The source');",
    "showStatus('idle', 'No exercise is running.');",
    "this.onProgress('Fetching the compiler…');",
    "postMessage({ type: STAGE, text: 'The compiler is getting ready' });",
    "heading.textContent = program?.name ?? 'Choose an exercise';",
    "show(status, () => (x ? 'Stop' : text('a.b')));",
    "heading.append(' is the one chosen');",
    "list.replaceChildren(item, 'Nothing kept yet');",
    "code.innerHTML = '<b>Not loaded</b>';",
    "line.textContent += ' (kept here)';",
    "const cell = element('td', { textContent: 'Not shown' });",
    "document.createTextNode('Press any key');",
    "this.status.show('idle', 'Nothing runs');",
  ].join('\n')), ["'Transcript copied.'", '`Delete ${name}`', "'The source'", "'No exercise is running.'",
    "'Fetching the compiler…'", "'The compiler is getting ready'", "'Choose an exercise'", "'Stop'",
    "' is the one chosen'", "'Nothing kept yet'", "'<b>Not loaded</b>'", "' (kept here)'", "'Not shown'",
    "'Press any key'", "'Nothing runs'"].sort());
  assert.deepEqual(inlineTexts([
    "title.textContent = name;",
    "link.download = name;",
    "heading.textContent = `${name} – ${text('page.title')}`;",
    "element.setAttribute('aria-current', 'true');",
    "show(statusText, 'transcript.copied');",
    "postMessage({ type: Compiler.STAGE, key: 'compiler.headers' });",
    "const edited = x ? 'utf-8' : 'windows-1251';",
    "cell.append(' ', mark);",
    "row.append(element('code', { textContent: line }));",
  ].join('\n')), []);
  // The compiler's own words, as clang writes them, in a mark of the editor; and those it writes
  // of a name the layer's windows.h declares unavailable, said of every Windows name it lacks.
  const compilers = ["'fatal error: '",
    "`${place}'${name}' is unavailable: this console does not have this Windows name`"];
  for (const file of SCRIPTS) {
    const inline = inlineTexts(read(file)).filter((literal) => !compilers.includes(literal));
    assert.deepEqual(inline, [], `${file}: every text it shows from the catalogue`);
  }
});

// The names in `source` that hide the catalogue's text() in their scope: a variable, a parameter or
// a destructured property named text.
function textHidden(source) {
  const hiding = [
    /\b(?:const|let|var)\s+text\b/g,
    /\b(?:const|let|var)\s+\{[^}]*\btext\b(?!\s*:)[^}]*\}/g,
    /\bfunction\s*\w*\s*\([^)]*\btext\b(?!\s*:)[^)]*\)/g,
    /\(([^()]*[\s,{])?text\b(?!\s*:)[^()]*\)\s*=>/g,
  ];
  return hiding.flatMap((pattern) => [...source.matchAll(pattern)].map((match) => match[0]));
}

test("no name in a script that shows texts hides the catalogue's text()", () => {
  const hidden = textHidden([
    'const text = decode(bytes);',
    'const { text, encoding } = decode(bytes);',
    'function keep(program, text) {',
    'onProgress: (text) => {',
    'list.map(({ name, text }) => name)',
  ].join('\n'));
  assert.deepEqual(hidden,
    ['const text', 'const { text, encoding }', 'function keep(program, text)', '(text) =>', '({ name, text }) =>']);
  const none = textHidden([
    'const { text: source, encoding } = decode(bytes);',
    'function show(context) {',
    'const texts = [];',
    '(program) => program.text',
  ].join('\n'));
  assert.deepEqual(none, []);
  for (const file of SCRIPTS) {
    const source = read(file);
    if (/import \{[^}]*\btext\b[^}]*\} from '\.\/catalogue\.js'/.test(source)) {
      assert.deepEqual(textHidden(source), [], `${file}: text() is the catalogue's everywhere`);
    }
  }
});

test('every text of index.html, its titles and accessible names, names its key', () => {
  const body = HTML.slice(HTML.indexOf('<body>'));
  // Beside the list the build writes (its programs' names and descriptions in each language) and
  // the file's ending after a name.
  const own = body.replace(/@EXERCISES_LIST@/, '').replace('<span id="own-file-end">.cpp</span>', '');
  const head = HTML.slice(0, HTML.indexOf('<body>'));
  for (const [, tag, words] of (head + own).matchAll(/<([^<>]*)>([^<>]*[A-Za-z][^<>]*)</g)) {
    assert.match(tag, / data-text="/, `<${tag}> ${words.trim()}: its key`);
  }
  for (const [tag] of HTML.matchAll(/<[^<>]*\b(?:title|aria-label)="[^<>]*>/g)) {
    for (const [, attribute] of tag.matchAll(/ (title|aria-label)="/g)) {
      const data = attribute === 'title' ? 'data-text-title' : 'data-text-label';
      assert.match(tag, new RegExp(` ${data}="`), `${tag}: the key of its ${attribute}`);
    }
  }
  assert.match(HTML, /<meta name="description" content="[^"]*" data-text-content="page\.description">/);
});
