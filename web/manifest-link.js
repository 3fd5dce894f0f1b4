// The page's web app manifest in the page's language: the link to it follows <html lang> (the
// English one for a language it has none in). It is set when the page loads, and again whenever
// the page's language changes: a switch of language sets document.documentElement.lang, and
// may call linkManifest() itself to have it at once.
const MANIFESTS = { en: 'manifest.en.webmanifest', bg: 'manifest.bg.webmanifest' };

export function linkManifest() {
  const language = document.documentElement.lang.split('-')[0].toLowerCase();
  const href = MANIFESTS[language] ?? MANIFESTS.en;
  let link = document.querySelector('link[rel="manifest"]');
  if (link === null) {
    link = document.createElement('link');
    link.rel = 'manifest';
    document.head.append(link);
  }
  if (link.getAttribute('href') !== href) {
    link.setAttribute('href', href);
  }
}

linkManifest();
new MutationObserver(linkManifest).observe(document.documentElement, { attributeFilter: ['lang'] });
