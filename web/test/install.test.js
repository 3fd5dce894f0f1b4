// The page as an app one can install, in the engine $EXERCISES_BROWSER names (harness.js): its
// manifests (English and Bulgarian) say what the page says of itself, in its colours, with icons
// of the sizes they name; Chromium finds nothing that keeps it from being installed; the page
// links the manifest of its language, and follows a change of it; every icon loads; and with the
// server gone, the app's start address still opens. Needs the web build (build/web/site).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForTests, ENGINE, ExercisePage, serve } from './harness.js';

const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];
const onlyChromium = ENGINE !== 'chromium' &&
  'Chromium only: the DevTools protocol tells whether the page can be installed';

let browser;

browserForTests((launched) => ({ browser } = launched), { serving: false });

// A file of the site as the server sends it.
async function served(address, file) {
  const response = await fetch(new URL(file, address));
  assert.equal(response.status, 200, `${file} is served`);
  return { type: response.headers.get('content-type'), bytes: Buffer.from(await response.arrayBuffer()) };
}

// The width and height a PNG file says it has ("192x192"), from its header (IHDR, the first
// chunk after the signature).
function pngSize(bytes, file) {
  assert.deepEqual([...bytes.subarray(0, 8)], PNG_SIGNATURE, `${file} is a PNG file`);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR', `${file} starts with its header`);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

// The page's manifest link, the file it names, and what the page says of itself.
function pageFacts(page) {
  return page.evaluate(() => {
    const style = getComputedStyle(document.documentElement);
    return {
      manifest: document.querySelector('link[rel="manifest"]')?.href ?? null,
      icons: [...document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]')].map((link) => link.href),
      lang: document.documentElement.lang,
      title: document.title,
      description: document.querySelector('meta[name="description"]').content,
      background: style.getPropertyValue('--background').trim(),
      panel: style.getPropertyValue('--panel').trim(),
    };
  });
}

// Waits until the service worker is active (it is once it has kept every file of the site);
// whether it has kept them.
function kept(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return (await caches.keys()).length > 0;
  });
}

test('the manifests name the page in its language, in its colours, with icons of the sizes they say', async () => {
  const server = await serve();
  const opened = await ExercisePage.open(browser.browser, server.address);
  try {
    const facts = await pageFacts(opened.page);
    assert.equal(facts.manifest, new URL('manifest.en.webmanifest', server.address).href);
    // The Bulgarian page's own description, as its catalogue has it, with the number in words.
    const bulgarian = await opened.page.evaluate(async () => {
      const { text } = await import('./catalogue.js');
      return text('page.description', { count: document.documentElement.dataset.countBg }, 'bg');
    });
    assert.match(bulgarian, /^[А-Я][а-я]+ малки конзолни упражнения на C\+\+ /);
    const expected = {
      en: { name: facts.title, description: facts.description },
      bg: { name: 'Числа и цифри', description: bulgarian },
    };
    const iconsOf = {};
    for (const [lang, words] of Object.entries(expected)) {
      const file = `manifest.${lang}.webmanifest`;
      const { type, bytes } = await served(server.address, file);
      assert.match(type, /^application\/manifest\+json/);
      const manifest = JSON.parse(bytes.toString('utf8'));
      assert.equal(manifest.name, words.name);
      assert.equal(manifest.description, words.description);
      assert.ok(manifest.short_name.length > 0 && manifest.short_name.length <= 12, `${lang}: a short name`);
      // Relative, so that the app is the folder it is served from, on any host.
      assert.deepEqual(
        [manifest.lang, manifest.id, manifest.start_url, manifest.scope, manifest.display,
          manifest.background_color, manifest.theme_color],
        [lang, './', './', './', 'standalone', facts.background, facts.panel]);
      iconsOf[lang] = manifest.icons;
    }
    assert.deepEqual(iconsOf.bg, iconsOf.en, 'both manifests have the same icons');
    const icons = iconsOf.en.map(({ src, sizes, type, purpose }) => ({ src, sizes, type, purpose }));
    assert.deepEqual(icons.map(({ sizes, purpose }) => `${sizes} ${purpose}`).sort(),
      ['192x192 any', '512x512 any', '512x512 maskable']);
    for (const { src, sizes, type } of icons) {
      const file = await served(server.address, src);
      assert.equal(type, 'image/png');
      assert.equal(file.type, 'image/png', `${src}: served as a PNG file`);
      assert.equal(pngSize(file.bytes, src), sizes, `${src}: the size the manifest says`);
    }
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await opened.page.close();
    await server.close();
  }
});

test('Chromium can install the page, in either language, and its maskable icon keeps its drawing inside the circle', { skip: onlyChromium }, async () => {
  const server = await serve();
  const opened = await ExercisePage.open(browser.browser, server.address);
  try {
    const session = await opened.page.createCDPSession();
    for (const lang of ['en', 'bg']) {
      await opened.page.evaluate((told) => {
        document.documentElement.lang = told;
      }, lang);
      await opened.page.waitForFunction((file) =>
        document.querySelector('link[rel="manifest"]').getAttribute('href') === file, {}, `manifest.${lang}.webmanifest`);
      const { url, errors } = await session.send('Page.getAppManifest');
      assert.equal(url, new URL(`manifest.${lang}.webmanifest`, server.address).href);
      assert.deepEqual(errors, [], `${lang}: the manifest as Chromium reads it`);
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], `${lang}: nothing keeps the page from being installed`);
    }
    // A launcher may cut the maskable icon to the circle of 80% of its width: outside it there
    // is only the icon's background, the colour of its corner, and the drawing is within it.
    const outside = await opened.page.evaluate(async () => {
      const image = new Image();
      image.src = 'icons/maskable-512.png';
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
      const pixel = (x, y) => [...data.slice((y * width + x) * 4, (y * width + x) * 4 + 4)];
      const background = pixel(0, 0);
      // A pixel of the background's colour, but for the rounding of an edge drawn on it in the
      // same colour (a channel one off).
      const isBackground = (values) => values.every((value, k) => Math.abs(value - background[k]) <= 2);
      const radius = 0.4 * width;
      let other = 0;
      let drawn = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const inside = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) <= radius;
          if (!isBackground(pixel(x, y))) {
            inside ? ++drawn : ++other;
          }
        }
      }
      return { background: background.join(','), other, drawn, opaque: background[3] === 255 };
    });
    assert.equal(outside.other, 0, `pixels outside the safe circle that are not the background: ${JSON.stringify(outside)}`);
    assert.ok(outside.drawn > 1000 && outside.opaque, `a drawing on an opaque background: ${JSON.stringify(outside)}`);
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await opened.page.close();
    await server.close();
  }
});

test('the page links the manifest of its language, and every icon of the page and the manifest loads', async () => {
  const server = await serve();
  const opened = await ExercisePage.open(browser.browser, server.address);
  const { page } = opened;
  try {
    const linked = () => page.evaluate(() => document.querySelector('link[rel="manifest"]').getAttribute('href'));
    assert.equal((await pageFacts(page)).lang, 'en');
    assert.equal(await linked(), 'manifest.en.webmanifest');
    // A change of the page's language alone brings the link along; one it has no manifest in,
    // the English one.
    for (const [lang, file] of [['bg', 'manifest.bg.webmanifest'], ['en-GB', 'manifest.en.webmanifest'],
      ['BG-bg', 'manifest.bg.webmanifest'], ['de', 'manifest.en.webmanifest']]) {
      await page.evaluate((told) => {
        document.documentElement.lang = told;
      }, lang);
      await page.waitForFunction((wanted) =>
        document.querySelector('link[rel="manifest"]').getAttribute('href') === wanted, { timeout: 5000 }, file);
    }
    // One link, not one more for each change.
    assert.equal(await page.evaluate(() => document.querySelectorAll('link[rel="manifest"]').length), 1);

    // Every icon, as an image the page draws: the page's own links and the manifest's.
    const { icons } = await pageFacts(page);
    assert.equal(icons.length, 2, 'a favicon and an icon for a home screen');
    const manifest = JSON.parse((await served(server.address, 'manifest.en.webmanifest')).bytes.toString('utf8'));
    const all = [...icons, ...manifest.icons.map(({ src }) => new URL(src, server.address).href)];
    const sizes = await page.evaluate(async (addresses) => Promise.all(addresses.map(async (address) => {
      const image = new Image();
      image.src = address;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    })), all);
    assert.deepEqual(sizes.slice(2), manifest.icons.map((icon) => icon.sizes));
    assert.deepEqual(sizes.slice(0, 2), ['32x32', '180x180']);
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await page.close();
    await server.close();
  }
});

test('with the server gone, the app\'s start address opens, with its manifest and icons', async () => {
  const server = await serve();
  const opened = await ExercisePage.open(browser.browser, server.address);
  const { page } = opened;
  const manifestAddress = new URL('manifest.en.webmanifest', server.address).href;
  const manifest = JSON.parse((await served(server.address, 'manifest.en.webmanifest')).bytes.toString('utf8'));
  try {
    assert.ok(await kept(page), 'the service worker keeps the site');
  } finally {
    await server.close();
  }
  await assert.rejects(fetch(server.address), 'the server is still there');

  await page.goto(new URL(manifest.start_url, manifestAddress).href);
  await page.waitForSelector('body[data-ready="true"]');
  const files = ['manifest.en.webmanifest', 'manifest.bg.webmanifest', ...manifest.icons.map(({ src }) => src)];
  const statuses = await page.evaluate(async (names) =>
    Promise.all(names.map(async (name) => (await fetch(name)).status)), files);
  assert.deepEqual(statuses, files.map(() => 200));
  assert.deepEqual(await opened.takeProblems(), []);
  await page.close();
});
