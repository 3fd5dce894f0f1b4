// The page's service worker. On a host that does not send the headers that make the page
// cross-origin isolated (as SharedArrayBuffer needs), it adds them to every response of the
// site; and it keeps every file of the site in the Cache Storage, so that the page opens, and
// every exercise runs, with the server gone. It asks the network first and falls back to the
// cache, keeping the cache up to date with what the network gave: a rebuilt page is seen at the
// next load.
//
// The compiler the page runs for an edited exercise (compiler/, tens of MB) is not fetched at the
// install: the page fetches it when the learner first edits, and the worker keeps it then, in a
// cache of its own under the compiler's version, which a new build of the page keeps as long as
// the version stays. It is taken from that cache first, not asked for again.

// The build puts the site's files here (every one, relative to this file, but the compiler's) and
// their version, a hash of their contents: a new build is a new worker, with a cache of its own.
// The compiler's files and version are in SITE.compiler.
const SITE = @SITE_FILES@;

const CACHE_PREFIX = 'exercises-';
const CACHE = `${CACHE_PREFIX}${SITE.version}`;
const COMPILER_PREFIX = 'compiler-';
const COMPILER_CACHE = `${COMPILER_PREFIX}${SITE.compiler.version}`;
const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};
// Responses that have no body, whatever they came with.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

// The address a file is kept under; the query of a request does not count.
const keyOf = (address) => {
  const url = new URL(address, self.registration.scope);
  url.search = '';
  url.hash = '';
  return url.href;
};
const fileAddress = (file) => keyOf(file.split('/').map(encodeURIComponent).join('/'));
// The folder itself is the page as well as index.html.
const KEPT = new Set(['./', ...SITE.files].map(fileAddress));
const COMPILER = new Set(SITE.compiler.files.map(fileAddress));

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Revalidated, not taken from the browser's HTTP cache as they may stand there.
      await cache.addAll([...KEPT].map((address) => new Request(address, { cache: 'no-cache' })));
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if ((name.startsWith(CACHE_PREFIX) && name !== CACHE) ||
            (name.startsWith(COMPILER_PREFIX) && name !== COMPILER_CACHE)) {
          await caches.delete(name);
        }
      }
      await self.clients.claim();
    })(),
  );
});

// The response with the isolation headers added.
function isolated(response) {
  // A redirect a navigation is to follow itself cannot be rebuilt; nor does it need them.
  if (response.type === 'opaqueredirect' || response.status === 0) {
    return response;
  }
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION_HEADERS)) {
    headers.set(name, value);
  }
  const body = NULL_BODY_STATUSES.has(response.status) ? null : response.body;
  return new Response(body, { status: response.status, statusText: response.statusText, headers });
}

// A file of the compiler: from its cache, or fetched, given as it comes, and put there.
async function compilerFile(event, request, key) {
  const cache = await caches.open(COMPILER_CACHE);
  const cached = await cache.match(key);
  if (cached !== undefined) {
    return isolated(cached);
  }
  const response = await fetch(request);
  if (response.ok) {
    event.waitUntil(cache.put(key, response.clone()));
  }
  return isolated(response);
}

async function respond(event) {
  const { request } = event;
  const key = keyOf(request.url);
  if (request.method === 'GET' && COMPILER.has(key)) {
    return compilerFile(event, request, key);
  }
  const kept = request.method === 'GET' && KEPT.has(key);
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const cached = kept ? await caches.match(key, { cacheName: CACHE }) : undefined;
    if (cached === undefined) {
      throw error;
    }
    return isolated(cached);
  }
  if (kept && response.ok) {
    const copy = response.clone();
    event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key, copy)));
  }
  return isolated(response);
}

self.addEventListener('fetch', (event) => {
  if (new URL(event.request.url).origin === self.location.origin) {
    event.respondWith(respond(event));
  }
});
