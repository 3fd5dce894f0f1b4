// The README's picture of the page (scripts/screenshot runs this, after building the page):
//
//   node --import ./build/web/npm/packages.mjs scripts/screenshot.mjs [--language en|bg] [--output FILE]
//
// The built page (build/web/site), served as web/serve serves it, in headless Chromium whose
// language is English or Bulgarian, on a laptop's screen and on a phone's: on each, radix-trace
// is chosen, 13 and "y" are typed into its dialogue, and the shot is taken at its next prompt,
// with its source highlighted. The browser then sets the two shots side by side on one image,
// which is written as a PNG (docs/screenshot.png, docs/screenshot.bg.png for Bulgarian). Any
// problem the page reports on the way (an uncaught error, a console error, a failed request)
// fails the script, and nothing is written.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { ExercisePage, launch, ROOT, serve } from '../web/test/harness.js';

const LANGUAGES = { en: 'en-US', bg: 'bg-BG' };
const SCREENS = [
  { name: 'laptop', width: 1366, height: 768, mobile: false },
  { name: 'phone', width: 390, height: 844, mobile: true },
];
// The end of the program's prompt for a number; what is typed, and the end of the screen each
// answer waits for: the question after the number's conversions, then the prompt again.
const PROGRAM = 'radix-trace';
const PROMPT = 'цифри:';
const TURNS = [
  ['13\n', 'Y/N:'],
  ['y\n', PROMPT],
];
// Around and between the two shots on the picture, and the height of their captions.
const MARGIN = 24;
const CAPTION = 28;

const { values: options } = parseArgs({
  options: {
    language: { type: 'string', default: 'en' },
    output: { type: 'string' },
  },
});
if (!Object.hasOwn(LANGUAGES, options.language)) {
  console.error(`--language is one of ${Object.keys(LANGUAGES).join(', ')}, not ${options.language}`);
  process.exit(2);
}
const named = options.language === 'en' ? 'screenshot.png' : `screenshot.${options.language}.png`;
const output = path.resolve(options.output ?? path.join(ROOT, 'docs', named));

const count = (text, part) => text.split(part).length - 1;

// The page on one screen, the dialogue typed: its PNG.
async function shoot(browser, address, screen) {
  const page = await browser.newPage();
  try {
    await page.setViewport({
      width: screen.width,
      height: screen.height,
      isMobile: screen.mobile,
      hasTouch: screen.mobile,
    });
    // The browser's language, as the page's script reads it.
    await page.evaluateOnNewDocument((language) => {
      Object.defineProperty(navigator, 'language', { get: () => language });
      Object.defineProperty(navigator, 'languages', { get: () => [language] });
    }, LANGUAGES[options.language]);
    const opened = new ExercisePage(page);
    await page.goto(address);
    await page.waitForSelector('body[data-ready="true"]');
    await opened.choose(PROGRAM);
    await opened.waitForEnding(PROMPT);
    for (const [answer, next] of TURNS) {
      const seen = count(await opened.screen(), next);
      await opened.type(answer);
      await opened.waitForScreen((shown) => shown.endsWith(next) && count(shown, next) > seen,
        JSON.stringify(next));
    }
    await page.waitForSelector('#code span');
    // The terminal draws at its next frames.
    await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const problems = await opened.takeProblems();
    if (problems.length > 0) {
      throw new Error(`the page on the ${screen.name}'s screen reported:\n${problems.join('\n')}`);
    }
    return await page.screenshot({ type: 'png' });
  } finally {
    await page.close();
  }
}

// The shots side by side, bottoms aligned, each with its size below it, drawn by the browser.
async function compose(browser, shots) {
  const width = MARGIN + SCREENS.reduce((sum, screen) => sum + screen.width + MARGIN, 0);
  const height = 2 * MARGIN + Math.max(...SCREENS.map((screen) => screen.height)) + CAPTION;
  const figures = SCREENS.map((screen, index) => `
    <figure style="width: ${screen.width}px">
      <img src="data:image/png;base64,${shots[index].toString('base64')}"
        width="${screen.width}" height="${screen.height}" alt="">
      <figcaption>${screen.width} × ${screen.height}</figcaption>
    </figure>`).join('');
  const page = await browser.newPage();
  try {
    await page.setViewport({ width, height });
    await page.setContent(`<!doctype html>
      <style>
        body { margin: 0; padding: ${MARGIN}px; display: flex; gap: ${MARGIN}px; align-items: flex-end;
          background: #d8dde3; font: 15px sans-serif; color: #333; }
        figure { margin: 0; }
        img { display: block; border-radius: 6px; box-shadow: 0 2px 10px rgb(0 0 0 / 35%); }
        figcaption { height: ${CAPTION}px; line-height: ${CAPTION}px; text-align: center; }
      </style>${figures}`);
    await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode())));
    return await page.screenshot({ type: 'png' });
  } finally {
    await page.close();
  }
}

const launched = await launch();
const server = await serve();
try {
  const shots = [];
  for (const screen of SCREENS) {
    shots.push(await shoot(launched.browser, server.address, screen));
  }
  const picture = await compose(launched.browser, shots);
  writeFileSync(output, picture);
  const shown = output.startsWith(`${ROOT}${path.sep}`) ? path.relative(ROOT, output) : output;
  console.log(`${shown}: ${Math.round(picture.length / 1024)} KiB`);
} finally {
  await server.close();
  await launched.close();
}
