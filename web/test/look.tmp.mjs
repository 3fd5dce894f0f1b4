import { ExercisePage, launch, serve, openInLanguage } from './harness.js';
const browser = await launch();
const server = await serve();
const { opened, close } = await openInLanguage(browser, server.address, process.env.LOOK_LANG ?? 'bg-BG');
for (const [w, h] of [[1366, 768], [390, 844]]) {
  await opened.page.setViewport({ width: w, height: h });
  await opened.page.goto(server.address);
  await opened.page.waitForSelector('body[data-ready="true"]');
  await opened.choose('symmetry-recursive');
  await new Promise((r) => setTimeout(r, 1000));
  await opened.page.click('#step');
  await opened.page.waitForFunction(() => document.getElementById('status').dataset.state === 'stopped', { timeout: 300000 });
  for (let k = 0; k < 4; ++k) { await opened.page.keyboard.press('F10'); await new Promise((r) => setTimeout(r, 300)); }
  await opened.page.screenshot({ path: `/tmp/look/step-${w}-${process.env.LOOK_LANG ?? 'bg'}.png` });
  console.log(w, await opened.page.evaluate(() => [document.getElementById('status-text').textContent, document.documentElement.scrollWidth]));
}
await close();
await server.close();
await browser.close();
