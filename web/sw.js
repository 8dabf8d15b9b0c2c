// The offline worker. It keeps the game, its content, sprites and sounds (the build's precache
// list) and every card picture once it has been shown, so the game starts and plays without a
// network. A new build installs in the background while the old one plays and serves the next start.
// The server's own traffic (accounts, statistics, leaderboards, adverts, the message board) always
// goes to the network and is never kept.
"use strict";

// Filled in when the site is assembled: the build's version, its files by content-hashed name,
// the page under its fixed names, and where card pictures live.
const BUILD = self.ZELVUNA_BUILD || { version: "dev", precache: [], pictures: [] };
const CACHE = `zelvuna-${BUILD.version}`;
// Card pictures carry their content's hash in their names, so they stay valid across versions.
const PICTURES = "zelvuna-pictures";
const PAGE = "index.html";

// Paths of the server's API and documents, relative to the site's root: never cached.
const NEVER_CACHED = [/^v1\//, /^reset(\/|$|\?)/, /^ads(\/|$|\?)/, /^board\//];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(BUILD.precache.map((path) => new Request(path, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter(isOldBuild).map((name) => caches.delete(name))))
      .then(() => prunePictures())
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const path = sitePath(url);
  if (path === null || NEVER_CACHED.some((re) => re.test(path))) return;
  if (request.mode === "navigate") event.respondWith(page(request));
  else if (isPicture(path)) event.respondWith(picture(request));
  else event.respondWith(fromBuild(request));
});

// The path below the worker's scope, or null for what lies outside it.
function sitePath(url) {
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  return url.pathname.slice(scope.pathname.length);
}

function isOldBuild(name) {
  return name.startsWith("zelvuna-") && name !== CACHE && name !== PICTURES;
}

function isPicture(path) {
  return BUILD.pictures.some((prefix) => path.startsWith(prefix));
}

// The page from this build's cache (whatever its query), else from the network.
async function page(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(PAGE);
  if (kept) return kept;
  return fetch(request);
}

// A file of the build: from the cache, else from the network.
async function fromBuild(request) {
  const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  return kept || fetch(request);
}

// A card picture: kept the first time it is fetched, then always served from the cache.
async function picture(request) {
  const cache = await caches.open(PICTURES);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && response.type === "basic") await cache.put(request, response.clone());
  return response;
}

// Card pictures that no longer belong to the build (a picture was redrawn) are dropped.
async function prunePictures() {
  if (!BUILD.pictureFiles) return;
  const current = new Set(BUILD.pictureFiles);
  const cache = await caches.open(PICTURES);
  for (const request of await cache.keys()) {
    const path = sitePath(new URL(request.url));
    if (path !== null && !current.has(path)) await cache.delete(request);
  }
}
