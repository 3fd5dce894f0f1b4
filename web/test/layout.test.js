// The page's layouts, in the browser of EXERCISES_BROWSER: a phone (390x844), a tablet
// (1024x768) and a laptop (1366x768). On each: the page does not scroll sideways, the chosen
// exercise's terminal is on the screen with the focus, its text at least 12 px; on the phone
// long lines wrap in a terminal narrower than 80 columns; on the laptop the terminal's 80
// columns and the source's longest lines are whole side by side. A screenshot of each is kept
// in build/screenshots/ for a person to look at. On the phone the editor wraps a long line too.
// Each in English and in Bulgarian (a browser in Bulgarian; its screenshots named -bg), whose
// longer words are cut nowhere either.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { before, test } from 'node:test';

import { browserForTests, ENGINE, ExercisePage, openInLanguage, ROOT } from './harness.js';

const SCREENSHOTS = path.join(ROOT, 'build/screenshots');

let browser;
let server;

before(() => mkdirSync(SCREENSHOTS, { recursive: true }));
browserForTests((launched) => ({ browser, server } = launched));

// The page at a window of `width` x `height`, in a browser in `language` ("bg-BG") or, with
// none, in the browser's own; with the function that closes it. A window's new size may come
// after the call that asked for it, and a window may keep a width of its own a little above a
// phone's (WebKit's WebDriver): the layout is checked at the width the viewport settles on.
async function openAt(width, height, language = null) {
  let opened;
  let close;
  if (language === null) {
    opened = await ExercisePage.open(browser.browser, server.address);
    close = () => opened.page.close();
  } else {
    ({ opened, close } = await openInLanguage(browser, server.address, language));
  }
  await opened.page.setViewport({ width, height });
  let settled = await opened.page.evaluate(() => window.innerWidth);
  for (let tries = 0; ; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    const now = await opened.page.evaluate(() => window.innerWidth);
    if (now === settled && now <= width + 100) {
      break;
    }
    assert.ok(tries < 50, `the viewport takes a width near ${width} px (it is ${now} px)`);
    settled = now;
  }
  return { opened, close };
}

// The page's width, and what of its own text is cut: each button, heading and label on the
// screen (outside the terminal and the editor) whose text is wider than its box (an inline one
// has none of its own: it is as wide as its text).
function cutOff(page) {
  return page.evaluate(() => ({
    pageWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
    cut: [...document.querySelectorAll('button, h1, h2, h3, summary, label')]
      .filter((element) => element.getClientRects().length > 0 &&
        getComputedStyle(element).display !== 'inline' && element.closest('#terminal, #editor') === null &&
        element.scrollWidth > element.clientWidth + 1)
      .map((element) => `${element.id || element.tagName}: ${element.textContent.trim()}`),
  }));
}

// Where things are, once radix-trace (whose source has the longest lines) waits for its number.
function measure(page) {
  return page.evaluate(() => {
    const terminal = window.exercisePage.terminal;
    const box = document.getElementById('terminal').getBoundingClientRect();
    const source = document.getElementById('highlighted');
    // Whole on the screen, and what a tap on its middle reaches.
    const oneTapAway = (element) => {
      const { top, bottom, left, right } = element.getBoundingClientRect();
      const reached = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
      return bottom > top && top >= 0 && bottom <= window.innerHeight && left >= 0 &&
        right <= window.innerWidth && element.contains(reached);
    };
    return {
      pageWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      height: window.innerHeight,
      top: box.top,
      bottom: box.bottom,
      right: box.right,
      sourceLeft: source.getBoundingClientRect().left,
      sourceRight: source.getBoundingClientRect().right,
      sourceCut: source.scrollWidth - source.clientWidth,
      columns: terminal.cols,
      fontSize: terminal.options.fontSize,
      sourceFontSize: Number.parseFloat(getComputedStyle(document.getElementById('code')).fontSize),
      focused: document.activeElement === document.querySelector('#terminal textarea'),
      listShown: oneTapAway(document.querySelector('#exercises summary')),
    };
  });
}

const SIZES = [[390, 844, 'phone'], [1024, 768, 'tablet'], [1366, 768, 'laptop']];
for (const [width, height, kind, language, lang, suffix] of SIZES.flatMap((size) =>
  [[...size, null, 'en', ''], [...size, 'bg-BG', 'bg', '-bg']])) {
  const inWhich = lang === 'bg' ? ', in Bulgarian' : '';
  const named = "the whole page on the screen's width, the terminal on the screen once chosen";
  test(`${kind} (${width}x${height})${inWhich}: ${named}`, async () => {
    const { opened, close } = await openAt(width, height, language);
    assert.equal(await opened.page.evaluate(() => document.documentElement.lang), lang);
    const screenshot = (what) => path.join(SCREENSHOTS, `${ENGINE}-${what}-${width}x${height}${suffix}.png`);
    await opened.page.screenshot({ path: screenshot('list') });
    const list = await cutOff(opened.page);
    assert.ok(list.pageWidth <= list.width, `no sideways scrolling of the list: ${JSON.stringify(list)}`);
    assert.deepEqual(list.cut, [], 'nothing of the list cut');
    await opened.choose('radix-trace');
    await opened.waitForEnding('9 цифри: ');
    await opened.page.waitForFunction(() => document.getElementById('code').textContent.length > 0);
    // The layout fits itself at the next frames.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const seen = await measure(opened.page);
    await opened.page.screenshot({ path: screenshot('page') });
    const where = JSON.stringify(seen);
    assert.deepEqual((await cutOff(opened.page)).cut, [], 'nothing of the page cut');
    assert.ok(seen.pageWidth <= seen.width, `no sideways scrolling: ${where}`);
    assert.ok(seen.top >= 0 && seen.bottom <= seen.height, `the terminal on the screen: ${where}`);
    assert.ok(seen.right <= seen.width, `the terminal within the width: ${where}`);
    assert.ok(seen.fontSize >= 12, `the terminal's text at least 12 px: ${where}`);
    assert.ok(seen.focused, 'the terminal has the focus');
    assert.ok(seen.listShown, `the list one tap away: ${where}`);
    if (kind === 'phone') {
      assert.ok(seen.columns < 80, `as many columns as fit a phone: ${where}`);
      // The program's 70-character line wraps, as a console narrower than it wraps it.
      const shown = await opened.screen();
      assert.match(shown, /Програма за преобразуване на десетично в шестнадесетично и {2}двоично число\./);
    } else {
      assert.equal(seen.columns, 80, `a console's 80 columns: ${where}`);
    }
    if (kind === 'laptop') {
      assert.ok(seen.sourceLeft >= seen.right && seen.sourceRight <= seen.width, `the source beside the terminal: ${where}`);
      assert.ok(seen.sourceCut <= 0, `the source's lines whole: ${where}`);
    }
    await opened.type('1994\n');
    await opened.waitForScreen((shown) => shown.includes('11111001010'), 'the number in binary');
    assert.deepEqual(await opened.takeProblems(), []);
    await close();
  });
}

test('phone (390x844): the editor wraps a long line, as the source does, and does not scroll sideways', async () => {
  const { opened, close } = await openAt(390, 844);
  const { page } = opened;
  await opened.choose('radix-trace');
  await opened.waitForEnding('9 цифри: ');
  await page.click('#edit');
  await page.waitForSelector('#editor .cm-content');
  // A line of 120 characters at the end of the source, typed.
  await page.click('#editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  const line = `// ${'digits and numbers '.repeat(6).trimEnd()}`;
  await page.keyboard.press('Enter');
  await page.keyboard.type(line);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const seen = await page.evaluate((typed) => {
    const scroller = document.querySelector('#editor .cm-scroller');
    const lines = [...document.querySelectorAll('#editor .cm-line')];
    const long = lines.find((element) => element.textContent === typed);
    const short = lines.find((element) => element.textContent.length > 0 && element.textContent.length < 20);
    return {
      scrollWidth: scroller.scrollWidth,
      clientWidth: scroller.clientWidth,
      pageWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      longHeight: long?.getBoundingClientRect().height ?? null,
      shortHeight: short?.getBoundingClientRect().height ?? null,
    };
  }, line);
  const where = JSON.stringify(seen);
  assert.notEqual(seen.longHeight, null, `the typed line is in the editor: ${where}`);
  assert.equal(seen.scrollWidth, seen.clientWidth, `the editor does not scroll sideways: ${where}`);
  assert.ok(seen.longHeight >= 2 * seen.shortHeight, `the long line wraps: ${where}`);
  assert.ok(seen.pageWidth <= seen.width, `nor does the page: ${where}`);
  await page.screenshot({ path: path.join(SCREENSHOTS, `${ENGINE}-editor-390x844.png`) });
  assert.deepEqual(await opened.takeProblems(), []);
  await close();
});
