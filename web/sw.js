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
// The network first, the kept copy when there is none; an address's query and fragment do
// not change the file.
self.addEventListener("fetch", function (e) {
  var request = e.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (c) { return c.put(request, copy); });
    }
    return response;
  }, function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      if (kept) return kept;
      if (request.mode === "navigate") return caches.match("index.html");
      return Response.error();
    });
  }));
});
