// The page in Bulgarian and in English, in the engine $EXERCISES_BROWSER names (harness.js): a
// browser in Bulgarian gets the page in Bulgarian, with no text of the page's own left in English
// (its visible texts, titles and accessible names, in every state a learner reaches); the switch
// in the header gives the other language at once, while a program runs, by the keyboard too, and
// the choice is kept; a browser in any other language gets English. Needs the web build
// (build/web/site).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { text, TEXTS } from '../catalogue.js';
import { browserForTests, fakeCompiler, openInLanguage, serve, SITE } from './harness.js';

const PROMPT = 'number [1..3099]: ';
const INVITATION = 'Press any key to continue . . . ';
const PROGRAMS = JSON.parse(readFileSync(path.join(SITE, 'programs.json'), 'utf8'));

let browser;

browserForTests((launched) => ({ browser } = launched), { serving: false });

// Each test on a server of its own: a choice kept in one test's storage is none of another's.
async function openOn(language) {
  const server = await serve();
  const { opened, close } = await openInLanguage(browser, server.address, language);
  await opened.page.setViewport({ width: 1600, height: 1000 });
  return {
    opened,
    close: async () => {
      await close();
      await server.close();
    },
  };
}

// The English texts of the catalogue as patterns of the whole of a text shown, their values any;
// those that Bulgarian writes the same way are none.
const ENGLISH = Object.entries(TEXTS).filter(([, entry]) => entry.en !== entry.bg).map(([key, entry]) => {
  const parts = entry.en.split(/\{\w+\}/).map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  const pattern = parts.join('.+');
  return { key, pattern: new RegExp(`^${pattern}$`) };
});

// Every text the page shows of its own, and every title and accessible name: the text of each
// element on the screen outside the terminal, the source and the compiler's messages (a
// program's and a compiler's words; their own names are the page's), each attribute that names
// one, the terminal's and the editor's names, the page's title and description.
function shownTexts(page) {
  return page.evaluate(() => {
    const outside = '#terminal, #code, #problems, #editor, #programs .name';
    const onScreen = (element) =>
      element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const seen = new Set([document.title, document.querySelector('meta[name="description"]').content]);
    for (const element of document.body.querySelectorAll('*')) {
      const within = element.closest(outside);
      if ((within !== null && within !== element) || !onScreen(element)) {
        continue;
      }
      // Those areas' own names are the page's.
      if (within === null) {
        seen.add(element.textContent.trim().replace(/\s+/g, ' '));
      }
      for (const attribute of ['title', 'aria-label', 'placeholder']) {
        seen.add(element.getAttribute(attribute) ?? '');
      }
    }
    for (const named of document.querySelectorAll('#terminal textarea, #editor [contenteditable]')) {
      seen.add(named.getAttribute('aria-label') ?? '');
    }
    seen.delete('');
    return [...seen];
  });
}

// Those of the page's texts that are one of the catalogue's English ones, with its key.
async function englishLeft(page) {
  const shown = await shownTexts(page);
  return shown.flatMap((string) => ENGLISH.filter(({ pattern }) => pattern.test(string))
    .map(({ key }) => `${key}: ${string}`));
}

// The texts on the screen that are sentences in Latin letters (three words in a row), wherever the
// page's scripts put them: each text outside the terminal, the source and the compiler's messages
// (a program's and a compiler's words), and each title and accessible name. On the Bulgarian
// page there is none: the names of programs and files, keys and encodings are single words.
function latinSentences(page) {
  return page.evaluate(() => {
    const outside = '#terminal, #code, #problems, #editor, #programs .name, #step-source, #step-line';
    const sentence = /[A-Za-z]{2,}(?:[ ,]+[A-Za-z]{2,}){2}/;
    const onScreen = (element) =>
      element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const found = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      const element = node.parentElement;
      if (element.closest(outside) === null && onScreen(element) && sentence.test(node.data)) {
        found.push(node.data.trim());
      }
    }
    for (const element of document.body.querySelectorAll('*')) {
      for (const attribute of ['title', 'aria-label', 'placeholder']) {
        const value = element.getAttribute(attribute) ?? '';
        if (element.closest(outside) === null && onScreen(element) && sentence.test(value)) {
          found.push(`${attribute}: ${value}`);
        }
      }
    }
    return found;
  });
}

// What the page says in its language, where a test looks.
function pageWords(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    heading: document.querySelector('h1').textContent,
    exercises: document.getElementById('exercises-heading').textContent,
    own: document.getElementById('own-heading').textContent,
    newProgram: document.getElementById('new-program').textContent,
    status: document.getElementById('status-text').textContent,
    descriptions: [...document.querySelectorAll('#programs .description')]
      .filter((description) => description.getClientRects().length > 0)
      .map((description) => description.textContent),
    pressed: [...document.querySelectorAll('#languages button[aria-pressed="true"]')]
      .map((button) => button.lang),
    manifest: document.querySelector('link[rel="manifest"]').getAttribute('href'),
  }));
}

// The words `pageWords` reads, as the catalogue has them in `language`.
function expectedWords(language) {
  return {
    lang: language,
    title: text('page.title', {}, language),
    heading: text('page.title', {}, language),
    exercises: text('exercises.heading', {}, language),
    own: text('own.heading', {}, language),
    newProgram: text('own.new', {}, language),
    status: text('status.idle', {}, language),
    // As the list shows them: `names` as code, without the marks.
    descriptions: PROGRAMS.map((program) => (language === 'bg' ? program.description_bg : program.description)
      .replaceAll('`', '')),
    pressed: [language],
    manifest: `manifest.${language}.webmanifest`,
  };
}

const status = (page) => page.$eval('#status-text', (element) => element.textContent);
// What the status says once the run is in `state`: a program shows its prompt just before it
// reads, and its status follows.
async function statusIn(page, state) {
  await page.waitForSelector(`#status[data-state="${state}"]`);
  return status(page);
}

test('a browser in Bulgarian gets the page in Bulgarian, no text of its own left in English', async (t) => {
  const { opened, close } = await openOn('bg-BG');
  const { page } = opened;
  try {
    await fakeCompiler(page);
    assert.deepEqual(await pageWords(page), expectedWords('bg'));
    const states = [
      ['the list', async () => {}],
      ['a program waiting for a line', async () => {
        await opened.choose('numeral-writer');
        await opened.waitForEnding(PROMPT);
        assert.equal(await statusIn(page, 'reading'), text('run.reading', { name: 'numeral-writer' }, 'bg'));
      }],
      ['a program ended', async () => {
        await opened.type('1994\n');
        await opened.waitForEnding(INVITATION);
        await opened.press('x');
        assert.equal(await opened.waitForEnd(), text('run.ended', { name: 'numeral-writer' }, 'bg'));
      }],
      ['the editor of the exercise, its compile failed', async () => {
        await page.click('#edit');
        await page.waitForSelector('#editor .cm-content');
        await page.click('#run-edited');
        await page.waitForSelector('#status[data-state="compile-error"]');
        assert.equal(await page.$eval('#compiler-status', (element) => element.textContent),
          text('compiler.failedEdited', {}, 'bg'));
      }],
      ["a program of one's own in the editor, named in Bulgarian", async () => {
        await opened.openList();
        await page.click('#new-program');
        await page.waitForSelector('#own-bar:not([hidden]) #own-name');
        const name = text('own.defaultName', {}, 'bg');
        assert.equal(await page.$eval('#own-name', (field) => field.value), name);
        assert.equal(await status(page), text('own.ready', { name }, 'bg'));
        assert.equal(await page.evaluate(() => decodeURIComponent(location.hash)), `#own/${name}`);
      }],
      ['the question before it is deleted', async () => {
        await page.click('#delete');
        await page.waitForSelector('#confirm-delete[open]');
      }],
    ];
    for (const [state, reach] of states) {
      await t.test(state, async () => {
        await reach();
        assert.deepEqual(await englishLeft(page), []);
        assert.deepEqual(await latinSentences(page), []);
      });
    }
    await page.click('#confirm-delete-no');
    await page.evaluate(() => localStorage.clear());
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await close();
  }
});

test('the switch gives English while a program runs, Bulgarian by the keyboard, and is kept', async () => {
  const { opened, close } = await openOn('bg-BG');
  const { page } = opened;
  try {
    await opened.choose('numeral-writer');
    await opened.waitForEnding(PROMPT);
    await page.waitForSelector('#status[data-state="reading"]');
    const run = await page.$eval('#status', (element) => element.dataset.run);
    await page.click('#languages button[lang="en"]');
    await page.waitForFunction(() => document.documentElement.lang === 'en');
    // Said again in English, and the program goes on where it was.
    assert.equal(await status(page),
      'numeral-writer is waiting for a line: type it into the terminal, then Enter.');
    assert.deepEqual(await page.$eval('#status', (element) => [element.dataset.state, element.dataset.run]),
      ['reading', run]);
    assert.equal(await page.$eval('#heading', (element) => element.textContent), 'numeral-writer');
    assert.equal(await page.evaluate(() => document.title), 'numeral-writer – Numbers and Digits');
    await opened.type('1994\n');
    await opened.waitForEnding(INVITATION);
    assert.match(await opened.screen(), /MCMXCIV/);
    assert.equal(await statusIn(page, 'paused'), 'numeral-writer is paused: press a key in the terminal.');
    await opened.press('x');
    assert.equal(await opened.waitForEnd(), 'numeral-writer has ended.');

    // Kept: after a reload the page is in English, in a browser in Bulgarian (the address without
    // the exercise, which would start it).
    await page.evaluate(() => history.replaceState(null, '', location.pathname));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await pageWords(page), expectedWords('en'));

    // The switch is the first stop of the keyboard on the page; Enter on Български gives Bulgarian
    // at once, and the focus stays on it.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('#languages') !== null &&
      document.activeElement.lang), 'bg');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.documentElement.lang === 'bg');
    assert.equal(await page.evaluate(() => document.activeElement.lang), 'bg');
    assert.deepEqual(await pageWords(page), expectedWords('bg'));
    assert.deepEqual(await englishLeft(page), []);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await pageWords(page), expectedWords('bg'));
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await close();
  }
});

test('a browser in English, or in a language the page does not have, gets the page in English', async (t) => {
  for (const language of ['en-US', 'de-DE']) {
    await t.test(language, async () => {
      const { opened, close } = await openOn(language);
      try {
        assert.deepEqual(await pageWords(opened.page), expectedWords('en'));
        await opened.choose('numeral-writer');
        await opened.waitForEnding(PROMPT);
        assert.equal(await statusIn(opened.page, 'reading'),
          text('run.reading', { name: 'numeral-writer' }, 'en'));
        assert.deepEqual(await opened.takeProblems(), []);
      } finally {
        await close();
      }
    });
  }
});

// CodeMirror's own texts (here its search panel, opened with Ctrl-F) are in the page's language,
// and follow the switch while the panel is open.
test("the editor's own texts are in the page's language, and follow the switch", async () => {
  const { opened, close } = await openOn('bg-BG');
  const { page } = opened;
  const panel = () => page.evaluate(() => {
    const search = document.querySelector('#editor .cm-search');
    return search === null ? null : {
      field: search.querySelector('input[name="search"]').placeholder,
      buttons: [...search.querySelectorAll('button')].map((button) => button.textContent),
    };
  });
  try {
    await fakeCompiler(page);
    await opened.choose('numeral-writer');
    await opened.waitForEnding(PROMPT);
    await page.click('#edit');
    await page.waitForSelector('#editor .cm-content');
    await page.click('#editor .cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('f');
    await page.keyboard.up('Control');
    await page.waitForSelector('#editor .cm-search');
    const inBulgarian = await panel();
    assert.equal(inBulgarian.field, text('editor.find', {}, 'bg'));
    for (const key of ['editor.next', 'editor.previous', 'editor.all', 'editor.replaceAll']) {
      assert.ok(inBulgarian.buttons.includes(text(key, {}, 'bg')), `${key}: ${inBulgarian.buttons}`);
    }
    await page.click('#languages button[lang="en"]');
    await page.waitForFunction(() =>
      document.querySelector('#editor .cm-search input[name="search"]')?.placeholder === 'Find');
    assert.ok((await panel()).buttons.includes('replace all'));
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await close();
  }
});
