// Keeps the page's files so that Velmora starts without the network: cached under the
// release's version, answered from the cache, and replaced when a new release's worker (a new
// version in this file, which the browser checks on each visit) takes over.
const cacheName = 'velmora-@PROJECT_VERSION@';
const files = ['./', 'index.html', 'manifest.webmanifest', 'velmora.js', 'velmora.wasm',
               'DejaVuSans.ttf'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
                      .then((cache) => cache.addAll(files))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names
                          .filter((name) => name.startsWith('velmora-') && name !== cacheName)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(event.request)));
});
