// SPDX-License-Identifier: GPL-3.0-or-later
// The page offline: its files kept when it is first opened, and each answer from the
// network kept anew, so that the page opened once works without it, as it last was.
"use strict";
var CACHE = "sotrilka";
var FILES = ["./", "index.html", "sotrilka.js", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () { return self.skipWaiting(); }));
});
self.addEventListener("activate", function (e) {
  e.waitUntil(self.clients.claim());
});
// The network first, the kept copy when there is none or it has not answered within
// WAIT_MS; an address's query and fragment do not change the file.
var WAIT_MS = 4000;
function kept(request) {
  return caches.match(request, { ignoreSearch: true }).then(function (response) {
    return response || (request.mode === "navigate" ? caches.match("index.html") : undefined);
  });
}
self.addEventListener("fetch", function (e) {
  var request = e.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(new Promise(function (resolve) {
    var given = false;
    function give(response) { if (!given && response) { given = true; resolve(response); } }
    var late = setTimeout(function () { kept(request).then(give); }, WAIT_MS);
    fetch(request).then(function (response) {
      clearTimeout(late);
      if (response.ok) {
        var copy = response.clone();
        caches.open(CACHE).then(function (c) { return c.put(request, copy); });
      }
      give(response);
    }, function () {
      clearTimeout(late);
      kept(request).then(function (response) { give(response || Response.error()); });
    });
  }));
});
