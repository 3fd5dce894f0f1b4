// Lighthouse's mobile profile (its default: a phone's screen, a slow 4G network and a slower CPU,
// simulated) on the page, served from this machine and loaded in Debian's headless Chromium:
//
//   node --import ./build/web/npm/packages.mjs benchmarks/lighthouse.mjs [RUNS]
//
// after cmake --build --preset web. Prints each run's scores (performance, accessibility, best
// practices, SEO) and cumulative layout shift, then their medians over RUNS (default 3).
import lighthouse from 'lighthouse';

import { launch, serve } from '../web/test/harness.js';

const runs = Number(process.argv[2] ?? 3);
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await serve();
const results = [];
try {
  for (let k = 0; k < runs; ++k) {
    // A new browser each time: nothing cached, no service worker yet, as a first visit.
    const launched = await launch();
    try {
      const port = Number(new URL(launched.browser.wsEndpoint()).port);
      const { lhr } = await lighthouse(server.address, { port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES });
      const scores = Object.fromEntries(CATEGORIES.map((name) => [name, Math.round(lhr.categories[name].score * 100)]));
      scores.cls = lhr.audits['cumulative-layout-shift'].numericValue;
      const failing = Object.values(lhr.audits)
        .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative' &&
          audit.scoreDisplayMode !== 'manual' && audit.scoreDisplayMode !== 'notApplicable')
        .map((audit) => `${audit.id} (${audit.displayValue ?? audit.score})`);
      console.log(`run ${k + 1}: ${CATEGORIES.map((name) => `${name} ${scores[name]}`).join(', ')}, ` +
        `cumulative layout shift ${scores.cls.toFixed(3)}; below full marks: ${failing.join(', ') || 'none'}`);
      results.push(scores);
    } finally {
      await launched.close();
    }
  }
} finally {
  await server.close();
}
console.log(`median of ${runs}: ${CATEGORIES.map((name) => `${name} ${median(results.map((r) => r[name]))}`).join(', ')}, ` +
  `cumulative layout shift ${median(results.map((r) => r.cls)).toFixed(3)}`);
