// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the world on a canvas, the controls, the settings, the chart and the address
// that replays a run. Linked after the module's own code, so HEAP32 and the exported
// functions are at hand; SotrilkaWorlds comes before it.
(function () {
  "use strict";

  // The settings panel's rows, one for each row of the core's settings table, which gives
  // their names, ranges, defaults, units and captions in both languages (readSettings).
  // Their captions come from settingCaption alone.
  var SETTINGS = [];
  function settingCaption(i) { return SETTINGS[i][langName]; }
  function readSettings() {
    for (var i = 0; i < _web_setting_count(); ++i) {
      var s = {
        name: UTF8ToString(_web_setting_name(i)),
        min: _web_setting_min(i), max: _web_setting_max(i), def: _web_setting_default(i),
        unit: UTF8ToString(_web_setting_unit(i)),
        cs: UTF8ToString(_web_setting_caption(i, 0)), en: UTF8ToString(_web_setting_caption(i, 1)),
      };
      if (s.name === "TimerInterval") TIMER = i;
      SETTINGS.push(s);
    }
  }
  var TIMER = -1; // the timer interval's row

  function mib(bytes) { return Math.ceil(bytes / 1048576).toLocaleString("en").replace(/,/g, "\u00a0"); }
  var TEXTS = {
    cs: {
      language: "Jazyk:", toolbar: "Ovládání simulace",
      start: "Spusť", stop: "Zastav", step: "Krok", reset: "Reset", settings: "Nastavení",
      world: "Prostředí:", worldHint: "Šipky vyberou, Enter načte.", own: "Vlastní obrázek…",
      antsOnly: "Jen mravenci", max: "Maximální rychlost",
      zoomIn: "Přiblížit", zoomOut: "Oddálit", fit: "Celý svět", tick: "Proběhlo taktů:", ok: "OK",
      counter: "Počítadlo taktů programu (TickCount):",
      copyLink: "Kopírovat odkaz", savePicture: "Uložit obrázek", saveCsv: "Uložit graf (CSV)",
      linkLabel: "Odkaz na tento běh:", linkCopied: "Odkaz zkopírován do schránky.",
      linkShown: "Odkaz je v poli pod tlačítky; zkopírujte jej odtud.",
      chart: "Mravenci podle stavu a potrava", legend: "Barvy", traceLabel: "Stopa (trace):",
      states: ["hledají", "vracejí se", "kladou stezku", "jdou po stezce", "nesou potravu", "ztracení", "mažou stezku"],
      food: "potrava (v tisících pixelů)", axisTicks: "takt", axisAnts: "mravenci", axisFood: "potrava (tis. px)",
      patchChart: "Potrava v ložiscích", patch: function (k) { return "ložisko " + k; }, axisPatchFood: "potrava (px)",
      noPatches: "Tento svět nemá žádná ložiska potravy.",
      somePatches: function (shown, all) { return "Graf ukazuje prvních " + shown + " z " + all + " ložisek; uložený graf (CSV) má všechny."; },
      colours: [["#ffffff", "volná plocha"], ["#008000", "potrava"], ["#818000", "mraveniště"],
                ["#ff8000", "poplach"], ["#400000", "mravenci a jejich stopy"], ["#fb0000", "pachová stezka"],
                ["#0000ff", "stráže"], ["#800080", "predátoři"], ["#606060", "ostatní barvy: překážky"]],
      drop: "Obrázek lze také přetáhnout na svět.",
      keys: "Klávesy: mezerník spustí a zastaví, N krok, R reset, Escape zavře nastavení; nad světem šipky posouvají, + a − mění zvětšení, 0 celý svět.",
      canvas: function (name, w, h) { return "Svět " + name + ", " + w + " × " + h + " pixelů"; },
      running: "Simulace běží.", stopped: "Simulace zastavena.", loaded: function (n) { return "Načteno prostředí " + n + "."; },
      notPicture: "Soubor není obrázek BMP ani PNG",
      cut: function (kind, got, want) { return "Obrázek " + kind + " je useknutý: má " + got + " bajtů, jeho hlavička jich žádá " + want; },
      cannotRead: "Obrázek nelze přečíst",
      alpha: "Obrázek má průhlednost; barvy by nebyly přesné",
      profile: "Obrázek nese barevný profil nebo gamu, která by změnila barvy",
      tooLarge: function (w, h, bytes) {
        return "Obrázek je příliš velký: " + w + " × " + h + " pixelů, stránka vezme nejvýše 16384 × 16384; potřeboval by " + mib(bytes) + " MiB paměti";
      },
      noMemory: function (w, h, bytes) {
        return "Obrázek " + w + " × " + h + " pixelů potřebuje " + mib(bytes) + " MiB paměti a tolik prohlížeč stránce nedá (nejvýše 16384 × 16384 pixelů, je-li paměti dost)";
      },
      noWorld: "Neznámé prostředí",
      otherSite: "Prostředí se zadává jménem příkladu nebo cestou k souboru na webu této stránky, zadáno",
      asFile: function (name) {
        return "Stránka otevřená jako soubor nemůže číst jiné soubory (" + name + "); prostředí, která stránka nese, jsou " +
          Object.keys(SotrilkaWorlds).join(", ") + ", jiné lze otevřít jako vlastní obrázek nebo stránku načíst z webového serveru";
      },
      badSetting: "Neznámé nastavení",
      unknownParams: "Adresa nese neznámé parametry (běh nezačal)",
      badControl: "Chybné at=",
      badPng: "Obrázek v adrese (#png=) nelze přečíst",
      loadFailed: "Obrázek nelze načíst",
      setShape: "Nastavení se zadává jako JMÉNO=HODNOTA, zadáno",
      mustBe: function (name, range, got) { return name + " musí být celé číslo " + range + ", zadáno '" + got + "'"; },
      liteValues: function (got) { return "lite musí být 1 nebo 0 (true nebo false), zadáno '" + got + "'"; },
      twice: "Zadáno vícekrát",
      progress: "Proběhlo taktů:",
    },
    en: {
      language: "Language:", toolbar: "Simulation controls",
      start: "Start", stop: "Stop", step: "Step", reset: "Reset", settings: "Settings",
      world: "World:", worldHint: "The arrows choose, Enter loads.", own: "Own picture…",
      antsOnly: "Ants only", max: "Maximum speed",
      zoomIn: "Zoom in", zoomOut: "Zoom out", fit: "Whole world", tick: "Ticks run:", ok: "OK",
      counter: "The program's tick counter (TickCount):",
      copyLink: "Copy link", savePicture: "Save picture", saveCsv: "Save chart (CSV)",
      linkLabel: "Link to this run:", linkCopied: "Link copied to the clipboard.",
      linkShown: "The link is in the box below the buttons; copy it from there.",
      chart: "Ants by state and food", legend: "Colours", traceLabel: "Trace:",
      states: ["exploring", "returning", "laying a trail", "following a trail", "carrying food", "lost", "erasing a trail"],
      food: "food (thousands of pixels)", axisTicks: "tick", axisAnts: "ants", axisFood: "food (1000 px)",
      patchChart: "Food per patch", patch: function (k) { return "patch " + k; }, axisPatchFood: "food (px)",
      noPatches: "This world has no food patches.",
      somePatches: function (shown, all) { return "The chart shows the first " + shown + " of " + all + " patches; the saved chart (CSV) has them all."; },
      colours: [["#ffffff", "free ground"], ["#008000", "food"], ["#818000", "nest"],
                ["#ff8000", "alarm"], ["#400000", "ants and their tracks"], ["#fb0000", "pheromone trail"],
                ["#0000ff", "guards"], ["#800080", "predators"], ["#606060", "other colours: obstacles"]],
      drop: "You can also drop a picture onto the world.",
      keys: "Keys: space starts and stops, N steps, R resets, Escape closes the settings; over the world the arrows pan, + and − zoom, 0 shows the whole world.",
      canvas: function (name, w, h) { return "World " + name + ", " + w + " × " + h + " pixels"; },
      running: "The simulation runs.", stopped: "The simulation is stopped.", loaded: function (n) { return "World " + n + " loaded."; },
      notPicture: "The file is not a BMP or PNG picture",
      cut: function (kind, got, want) { return "The " + kind + " picture is cut short: it has " + got + " bytes, its header asks for " + want; },
      cannotRead: "The picture cannot be read",
      alpha: "The picture has transparency; its colours would not be exact",
      profile: "The picture carries a colour profile or gamma that would change its colours",
      tooLarge: function (w, h, bytes) {
        return "The picture is too large: " + w + " × " + h + " pixels, the page takes at most 16384 × 16384; it would need " + mib(bytes) + " MiB of memory";
      },
      noMemory: function (w, h, bytes) {
        return "The picture of " + w + " × " + h + " pixels needs " + mib(bytes) + " MiB of memory, more than the browser gives the page (at most 16384 × 16384 pixels, memory allowing)";
      },
      noWorld: "Unknown world",
      otherSite: "A world is an example's name or the path of a file on this page's site, got",
      asFile: function (name) {
        return "A page opened as a file cannot read other files (" + name + "); the worlds the page holds are " +
          Object.keys(SotrilkaWorlds).join(", ") + ", others can be opened as an own picture or the page served by a web server";
      },
      badSetting: "Unknown setting",
      unknownParams: "The address has unknown parameters (the run has not started)",
      badControl: "Wrong at=",
      badPng: "The picture in the address (#png=) cannot be read",
      loadFailed: "The picture cannot be loaded",
      setShape: "A setting is given as NAME=VALUE, got",
      mustBe: function (name, range, got) { return name + " must be a whole number " + range + ", got '" + got + "'"; },
      liteValues: function (got) { return "lite must be 1 or 0 (true or false), got '" + got + "'"; },
      twice: "Given more than once",
      progress: "Ticks run:",
    },
  };
  // At least 3:1 against the chart's white (WCAG's contrast for graphics).
  var STATE_COLOURS = ["#1f5fa0", "#b35200", "#2a7a2a", "#c0282b", "#7b52ab", "#7a4a3f", "#b8287f"];
  var FOOD_COLOUR = "#006400";
  // The lab's colours of the patches, its orange and cyan darkened to 3:1 against white;
  // patches beyond them share the last, told apart as the lab tells them, by width and dash.
  var PATCH_COLOURS = ["#008000", "#1f77b4", "#d62728", "#9467bd", "#c25e00", "#8c564b", "#0f8090", "#7f7f7f"];
  var CHARTED_PATCHES = 12; // as many as the lab charts; the CSV has every patch
  function patchColour(k) { return PATCH_COLOURS[Math.min(k, PATCH_COLOURS.length - 1)]; }
  function patchWidth(k) { return Math.max(1, 4.5 - 0.5 * k); }
  function patchDashed(k) { return k % 2 === 1; }
  var MAX_SIDE = 16384;
  var MAX_SLICE_MS = 8; // the maximum mode's ticks between two looks at the page, in milliseconds
  var RUN_SLICE_MS = 40; // an address run's ticks between two looks at the page, in milliseconds
  // The most ticks an address may ask for: counts stay exact in the page's numbers up to it.
  var MAX_TICKS = Number.MAX_SAFE_INTEGER; // 2^53 - 1
  var SHOWN_MAX = 80; // the most characters of a name or value a message repeats

  var params = new URLSearchParams(location.search);
  var KNOWN_PARAMS = ["world", "set", "seed", "lite", "ticks", "at", "lang"];
  var LANG_KEY = "sotrilka.lang";
  function storedLang() { try { return localStorage.getItem(LANG_KEY); } catch (e) { return null; } }
  var langName = (function () {
    var lang = params.get("lang") || storedLang() ||
      (navigator.languages && navigator.languages[0]) || navigator.language || "cs";
    return /^en/i.test(lang) ? "en" : "cs";
  })();
  var T = TEXTS[langName];
  document.documentElement.lang = langName;

  function $(id) { return document.getElementById(id); }
  // A name or value as a message repeats it: cut after SHOWN_MAX characters.
  function shown(text) {
    text = String(text);
    return text.length > SHOWN_MAX ? text.slice(0, SHOWN_MAX) + "… (" + text.length + ")" : text;
  }
  function ptr(p) { return p >>> 0; } // the module's addresses, above 2 GiB too

  // ---- pictures ----

  // The picture's size from its header, or a refusal: what is not BMP or PNG, what is cut
  // short, and what the decoder would not give back value for value (transparency, colour
  // profiles, gamma and chromaticities).
  function readHeader(bytes) {
    var b = new Uint8Array(bytes), dv = new DataView(bytes);
    if (b.length >= 4 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) {
      if (b.length < 33) throw new Error(T.cut("PNG", b.length, 33));
      var size = { width: dv.getUint32(16), height: dv.getUint32(20) };
      var at = 8;
      while (at + 8 <= b.length) {
        var len = dv.getUint32(at);
        var kind = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
        if (kind === "IHDR") {
          var colourType = b[at + 17];
          if (b[at + 16] !== 8) throw new Error(T.cannotRead);
          if (colourType === 4 || colourType === 6) throw new Error(T.alpha);
        }
        if (kind === "tRNS") throw new Error(T.alpha);
        if (kind === "iCCP" || kind === "sRGB" || kind === "gAMA" || kind === "cHRM" || kind === "cICP") throw new Error(T.profile);
        if (kind === "IEND") break;
        at += 12 + len;
      }
      return size;
    }
    if (b.length >= 2 && b[0] === 0x42 && b[1] === 0x4d) {
      if (b.length < 18) throw new Error(T.cut("BMP", b.length, b.length >= 6 ? Math.max(dv.getUint32(2, true), 18) : 18));
      var header = dv.getUint32(14, true);
      var fileSize = dv.getUint32(2, true);
      var need = Math.max(14 + Math.max(header, 12), header >= 12 ? fileSize : 0);
      if (b.length < 14 + Math.max(header, 12) || (fileSize > b.length && header >= 12))
        throw new Error(T.cut("BMP", b.length, need));
      var width, height, bits;
      if (header === 12) { width = dv.getUint16(18, true); height = dv.getUint16(20, true); bits = dv.getUint16(24, true); }
      else { width = dv.getInt32(18, true); height = Math.abs(dv.getInt32(22, true)); bits = dv.getUint16(28, true); }
      if (bits !== 24 && bits !== 32 && bits !== 8 && bits !== 4 && bits !== 1) throw new Error(T.cannotRead);
      if (header >= 56 && bits === 32 && dv.getUint32(14 + 52, true) !== 0) throw new Error(T.alpha);
      if (header >= 108) {
        var cs = dv.getUint32(14 + 56, true);
        // sRGB ('sRGB') and the system's space ('Win ') are what the decoder shows as is.
        if (cs !== 0x73524742 && cs !== 0x57696e20) throw new Error(T.profile);
      }
      return { width: width, height: height };
    }
    throw new Error(T.notPicture);
  }

  // Decodes a picture with the browser's decoder into the module's staging buffer as
  // 0x00BBGGRR values, a band of rows at a time. Resolves to the picture's size and bytes;
  // a refusal leaves nothing staged, and the world shown as it was.
  function stagePicture(blob) {
    var size, bytes;
    return blob.arrayBuffer().then(function (b) {
      bytes = b;
      size = readHeader(bytes);
      var need = _web_world_bytes(size.width, size.height);
      if (size.width > MAX_SIDE || size.height > MAX_SIDE) throw new Error(T.tooLarge(size.width, size.height, need));
      if (size.width < 1 || size.height < 1) throw new Error(T.cannotRead);
      if (!_web_can_hold(size.width, size.height)) throw new Error(T.noMemory(size.width, size.height, need));
      return createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" })
        .catch(function () { throw new Error(T.cannotRead); });
    }).then(function (bitmap) {
      var w = bitmap.width, h = bitmap.height;
      var at = ptr(_web_staging(w, h));
      if (!at) throw new Error(T.noMemory(w, h, _web_world_bytes(w, h)));
      try {
        var band = Math.max(1, Math.min(h, Math.floor(4194304 / w)));
        var c = document.createElement("canvas");
        c.width = w; c.height = band;
        var g = c.getContext("2d", { willReadFrequently: true });
        var out = new Uint32Array(HEAPU8.buffer, at, w * h);
        for (var y = 0; y < h; y += band) {
          var rows = Math.min(band, h - y);
          g.clearRect(0, 0, w, band);
          g.drawImage(bitmap, 0, y, w, rows, 0, 0, w, rows);
          var rgba = g.getImageData(0, 0, w, rows).data;
          for (var i = 0, j = 0, k = y * w; j < rows * w * 4; ++i, j += 4, ++k) {
            if (rgba[j + 3] !== 255) throw new Error(T.alpha);
            out[k] = rgba[j] | (rgba[j + 1] << 8) | (rgba[j + 2] << 16);
          }
        }
      } catch (e) {
        _web_drop_staging();
        throw e;
      } finally {
        if (bitmap.close) bitmap.close();
      }
      return { width: w, height: h, bytes: bytes };
    });
  }

  // A world by its name: one of the page's own, or a file on the page's own site.
  function worldBlob(name) {
    var own = Object.prototype.hasOwnProperty.call(SotrilkaWorlds, name);
    var source = own ? SotrilkaWorlds[name] : name;
    if (!own && location.protocol !== "file:") {
      var url;
      try { url = new URL(name, location.href); } catch (e) { url = null; }
      if (!url || url.origin !== location.origin) return Promise.reject(new Error(T.otherSite + " '" + shown(name) + "'"));
    }
    return fetch(source).then(function (r) {
      if (!r.ok) throw new Error(T.noWorld + ": " + shown(name));
      return r.blob();
    }, function () {
      // A page opened as a file may fetch no other file: the browser says so only in its console.
      if (location.protocol === "file:" && !own) throw new Error(T.asFile(shown(name)));
      throw new Error(T.noWorld + ": " + shown(name));
    });
  }

  // ---- base64url, for a picture in the address ----

  function toBase64Url(bytes) {
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error(T.badPng);
    var s;
    try { s = atob(text.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((text.length + 3) % 4)); } catch (e) { throw new Error(T.badPng); }
    var b = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
    return b;
  }

  // Pixels of 0x00BBGGRR as an 8-bit RGB PNG of the chunks IHDR, IDAT and IEND alone, as
  // the programs write theirs: no alpha, profile or gamma, so that every reader gives the
  // colours back exactly. The browser's deflate makes the data.
  var CRC = (function () {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; ++n) {
      var c = n;
      for (var k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes) {
    var c = 0xffffffff;
    for (var i = 0; i < bytes.length; ++i) c = CRC[(c ^ bytes[i]) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  function pngChunk(kind, body) {
    var out = new Uint8Array(12 + body.length), dv = new DataView(out.buffer);
    dv.setUint32(0, body.length);
    for (var i = 0; i < 4; ++i) out[4 + i] = kind.charCodeAt(i);
    out.set(body, 8);
    dv.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
    return out;
  }
  function pngOf(pixels, w, h) {
    var raw = new Uint8Array(h * (1 + 3 * w));
    for (var y = 0, at = 0; y < h; ++y) {
      raw[at++] = 0;
      for (var x = 0, p = y * w; x < w; ++x, ++p) {
        var v = pixels[p];
        raw[at++] = v & 255; raw[at++] = (v >> 8) & 255; raw[at++] = (v >> 16) & 255;
      }
    }
    var header = new Uint8Array(13), dv = new DataView(header.buffer);
    dv.setUint32(0, w); dv.setUint32(4, h);
    header[8] = 8; header[9] = 2;
    var zipped = new Blob([raw]).stream().pipeThrough(new CompressionStream("deflate"));
    return new Response(zipped).arrayBuffer().then(function (data) {
      return new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), pngChunk("IHDR", header),
                       pngChunk("IDAT", new Uint8Array(data)), pngChunk("IEND", new Uint8Array(0))], { type: "image/png" });
    });
  }

  // ---- drawing ----

  var canvas, ctx, image, imageAt = 0;
  var BACKGROUND = 0xc8d0d4; // #d4d0c8 as 0x00BBGGRR
  // The view in CSS pixels: world pixel (0, 0) at (x, y), `scale` CSS pixels a world pixel.
  // The module samples it at the canvas's device pixels, the nearest world pixel each.
  var view = { scale: 1, x: 0, y: 0, fitted: true };
  var cssWidth = 1, cssHeight = 1, ratio = 1;
  var dirty = true;

  function viewImage() {
    var w = canvas.width, h = canvas.height;
    var at = ptr(_web_view(w, h, view.x * ratio, view.y * ratio, view.scale * ratio, BACKGROUND));
    if (!image || image.width !== w || image.height !== h || imageAt !== at ||
        image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h);
      imageAt = at;
    }
    return image;
  }

  function fitView() {
    var w = _web_width(), h = _web_height();
    view.scale = Math.min(cssWidth / w, cssHeight / h);
    view.x = (cssWidth - w * view.scale) / 2;
    view.y = (cssHeight - h * view.scale) / 2;
    view.fitted = true;
  }

  // The canvas is sized again only after the page's layout may have changed it (the window,
  // its area or a new world), not every frame: reading the layout costs a layout.
  var sized = false;
  function sizeCanvas() {
    if (sized) return;
    sized = true;
    var box = canvas.parentElement.getBoundingClientRect();
    ratio = window.devicePixelRatio || 1;
    var aspect = _web_height() / Math.max(1, _web_width());
    var cssW = Math.max(1, box.width - 2);
    var cssH = Math.max(160, Math.min(cssW * aspect, window.innerHeight * 0.7));
    var w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
    cssWidth = w / ratio; cssHeight = h / ratio;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w; canvas.height = h;
      canvas.style.width = cssWidth + "px";
      canvas.style.height = cssHeight + "px";
    }
    if (view.fitted) fitView();
  }

  var shownTick = "", shownCounter = "";
  function paint() {
    ctx.putImageData(viewImage(), 0, 0);
    var tick = String(_web_ticks_run()), counter = String(_web_tick_count());
    if (tick !== shownTick) $("tick").textContent = shownTick = tick;
    if (counter !== shownCounter) $("counter").textContent = shownCounter = counter;
  }

  // Zooms by `factor` about the point (cx, cy) of the canvas, in CSS pixels.
  function zoomAt(factor, cx, cy) {
    var s = Math.min(64, Math.max(0.01, view.scale * factor));
    view.x = cx - (cx - view.x) * (s / view.scale);
    view.y = cy - (cy - view.y) * (s / view.scale);
    view.scale = s;
    view.fitted = false;
    redraw();
  }

  // The view as it stands, for whoever drives the page (its tests).
  window.sotrilkaView = function () {
    return { scale: view.scale, x: view.x, y: view.y, ratio: ratio, width: cssWidth, height: cssHeight };
  };

  // ---- the charts ----

  // Samples [tick, the seven states, food, the food of each patch], at most HISTORY; when
  // full, every other one goes, so that the charts span the run from its first sample.
  var history = [];
  var HISTORY = 400;
  var PATCH_AT = 9; // a sample's first patch
  var COUNTS = 12; // web_counts's values before its patches
  var patchCount = 0; // the run's patches, as web_counts gives them
  var lastSampledTick = -1;
  function sample() {
    var tick = _web_ticks_run();
    if (tick === lastSampledTick) return;
    lastSampledTick = tick;
    var at = ptr(_web_counts()) >>> 3, counts = HEAPF64.subarray(at, at + COUNTS + patchCount);
    var row = [tick];
    for (var k = 0; k < 8; ++k) row.push(counts[k]);
    for (k = 0; k < patchCount; ++k) row.push(counts[COUNTS + k]);
    if (history.length >= HISTORY) history = history.filter(function (_, i) { return i % 2 === 0 || i === history.length - 1; });
    history.push(row);
  }
  // A new run: its patches, and the charts empty but for its first sample.
  function clearChart() {
    history = []; lastSampledTick = -1;
    patchCount = _web_patch_count();
    buildPatchLegend();
    sample(); drawChart();
  }
  function niceStep(range, count) {
    var raw = range / Math.max(1, count), p = Math.pow(10, Math.floor(Math.log10(raw || 1)));
    var m = raw / p;
    return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * p;
  }
  // One chart on canvas `c`: the samples' ticks across, `axes` up its sides (left, and
  // right if given: { label, max, format }), `lines` of sample columns ({ k, axis, colour,
  // width, dash, scale }).
  function plot(c, axes, lines) {
    var g = c.getContext("2d");
    var r = window.devicePixelRatio || 1;
    var cw = c.clientWidth, ch = c.clientHeight;
    var w = Math.round(cw * r), h = Math.round(ch * r);
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
    g.setTransform(r, 0, 0, r, 0, 0);
    g.clearRect(0, 0, cw, ch);
    var left = 40, right = axes.length > 1 ? 40 : 20, top = 8, bottom = 30;
    var pw = Math.max(1, cw - left - right), ph = Math.max(1, ch - top - bottom);
    var t0 = history.length ? history[0][0] : 0, t1 = history.length ? history[history.length - 1][0] : 1;
    if (t1 <= t0) t1 = t0 + 1;
    function X(t) { return left + ((t - t0) / (t1 - t0)) * pw; }
    // The axes: ticks below, the values on the left (and right), labelled.
    g.strokeStyle = "#333"; g.fillStyle = "#222"; g.lineWidth = 1;
    g.font = "11px system-ui, sans-serif";
    g.beginPath();
    g.moveTo(left, top); g.lineTo(left, top + ph); g.lineTo(left + pw, top + ph);
    if (axes.length > 1) g.lineTo(left + pw, top);
    g.stroke();
    g.textAlign = "center"; g.textBaseline = "top";
    var xs = niceStep(t1 - t0, Math.max(2, Math.floor(pw / 80)));
    for (var t = Math.ceil(t0 / xs) * xs; t <= t1; t += xs) {
      g.beginPath(); g.moveTo(X(t), top + ph); g.lineTo(X(t), top + ph + 4); g.stroke();
      g.fillText(t >= 1e6 ? t.toExponential(1) : String(t), X(t), top + ph + 5);
    }
    g.fillText(T.axisTicks, left + pw / 2, top + ph + 17);
    axes.forEach(function (a, side) {
      var x = side === 0 ? left : left + pw, align = side === 0 ? "right" : "left", out = side === 0 ? -1 : 1;
      var ys = niceStep(a.max, 4);
      g.textAlign = align; g.textBaseline = "middle";
      for (var v = 0; v <= a.max + 1e-9; v += ys) {
        var y = top + ph - (v / a.max) * ph;
        g.beginPath(); g.moveTo(x, y); g.lineTo(x + 4 * out, y); g.stroke();
        g.fillText(a.format(v), x + 6 * out, y);
      }
      g.save();
      g.translate(side === 0 ? 10 : cw - 6, top + ph / 2); g.rotate(side === 0 ? -Math.PI / 2 : Math.PI / 2);
      g.textAlign = "center"; g.textBaseline = "middle";
      g.fillText(a.label, 0, 0);
      g.restore();
    });
    lines.forEach(function (l) {
      var max = axes[l.axis].max;
      g.strokeStyle = l.colour; g.lineWidth = l.width; g.setLineDash(l.dash ? [5, 3] : []);
      g.beginPath();
      history.forEach(function (s, i) {
        var x = history.length === 1 ? left : X(s[0]), y = top + ph - (l.scale(s[l.k]) / max) * ph;
        if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.stroke();
    });
    g.setLineDash([]);
  }
  function same(v) { return v; }
  function thousands(v) { return v / 1000; }
  // A legend's values of the last sample, where they changed.
  function showValues(legend, text) {
    legend.querySelectorAll("[data-k]").forEach(function (el) {
      var t = text(Number(el.dataset.k)), value = el.querySelector(".value");
      if (value.textContent !== t) value.textContent = t;
    });
  }
  function drawChart() {
    var antMax = 1, foodMax = 1, patchMax = 1, charted = Math.min(patchCount, CHARTED_PATCHES);
    history.forEach(function (s) {
      for (var k = 1; k <= 7; ++k) antMax = Math.max(antMax, s[k]);
      foodMax = Math.max(foodMax, s[8] / 1000);
      for (k = 0; k < charted; ++k) patchMax = Math.max(patchMax, s[PATCH_AT + k]);
    });
    var lines = [];
    for (var k = 1; k <= 7; ++k) lines.push({ k: k, axis: 0, colour: STATE_COLOURS[k - 1], width: 1.5, scale: same });
    lines.push({ k: 8, axis: 1, colour: FOOD_COLOUR, width: 2, dash: true, scale: thousands });
    plot($("chart"), [
      { label: T.axisAnts, max: antMax, format: function (v) { return String(Math.round(v)); } },
      { label: T.axisFood, max: foodMax, format: function (v) { return v.toFixed(foodMax < 5 ? 1 : 0); } },
    ], lines);
    if (charted) {
      lines = [];
      for (k = 0; k < charted; ++k)
        lines.push({ k: PATCH_AT + k, axis: 0, colour: patchColour(k), width: patchWidth(k), dash: patchDashed(k), scale: same });
      plot($("patch-chart"), [{ label: T.axisPatchFood, max: patchMax, format: function (v) { return String(Math.round(v)); } }], lines);
    }
    var last = history[history.length - 1];
    if (!last) return;
    showValues($("chart-legend"), function (k) { return k === 7 ? (last[8] / 1000).toFixed(1) : String(last[k + 1]); });
    showValues($("patch-legend"), function (k) { return String(last[PATCH_AT + k]); });
  }

  // The patch chart's legend, for the run's patches: a line for each charted one, its
  // colour and style, its name and its food now; or why there is no chart.
  function buildPatchLegend() {
    var legend = $("patch-legend"), charted = Math.min(patchCount, CHARTED_PATCHES);
    legend.textContent = "";
    for (var k = 0; k < charted; ++k) {
      var li = document.createElement("li");
      li.dataset.k = String(k);
      li.innerHTML = '<span class="line" aria-hidden="true"></span> <span class="name"></span>: <span class="value"></span>';
      var swatch = li.querySelector(".line");
      swatch.style.borderColor = patchColour(k);
      swatch.style.borderTopWidth = Math.max(2, Math.round(patchWidth(k))) + "px";
      if (patchDashed(k)) swatch.style.borderStyle = "dashed";
      legend.appendChild(li);
    }
    $("patch-chart").hidden = charted === 0;
    patchTexts();
  }
  function patchTexts() {
    $("patch-legend").querySelectorAll("[data-k]").forEach(function (li) {
      li.querySelector(".name").textContent = T.patch(Number(li.dataset.k) + 1);
    });
    var note = $("patch-note"), charted = Math.min(patchCount, CHARTED_PATCHES);
    note.textContent = patchCount === 0 ? T.noPatches : charted < patchCount ? T.somePatches(charted, patchCount) : "";
    note.hidden = !note.textContent;
  }

  function chartCsv() {
    var names = ["tick", "exploring", "returning", "laying", "following", "carrying", "lost", "erasing", "food"];
    for (var k = 1; k <= patchCount; ++k) names.push("food@patch" + k);
    return names.join(",") + "\n" + history.map(function (s) { return s.join(","); }).join("\n") + "\n";
  }

  // ---- running ----

  var settings = [];
  var maxMode = false, timer = null, stoppedTick = null, lastSample = 0, chartCost = 0;
  var CHART_SHARE = 40;
  window.sotrilkaTicksRun = 0; // every tick the page has run, for measuring its speed

  // Running, the timer ticks at its interval, or the maximum mode does. Stopped, the page
  // does nothing but the one tick after a control that the window's next timer event would
  // make count (web_stopped_tick_due): it runs no timer and draws no frame.
  function restartTimer() {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (stoppedTick !== null) clearTimeout(stoppedTick);
    stoppedTick = null;
    if (addressRun) return;
    if (_web_running()) {
      if (maxMode) postMaximum();
      else timer = setInterval(function () { _web_ticks(1); ++window.sotrilkaTicksRun; redraw(); }, settings[TIMER]);
    } else if (_web_stopped_tick_due()) {
      stoppedTick = setTimeout(function () {
        stoppedTick = null;
        _web_ticks(1); ++window.sotrilkaTicksRun; redraw();
      }, maxMode ? 0 : settings[TIMER]);
    }
  }

  // Tasks of their own, one after another: a message to the page itself, which the browser
  // runs without the delay it gives a timer, drawing its frames between them.
  function taskLoop(work) {
    var channel = new MessageChannel(), posted = false;
    channel.port1.onmessage = function () { posted = false; if (work()) post(); };
    function post() { if (!posted) { posted = true; channel.port2.postMessage(0); } }
    return post;
  }

  // The maximum mode ticks in the module in slices of MAX_SLICE_MS, task after task; the
  // frames only draw. What a frame costs it is measured: the slice after a drawn frame
  // starts late by the frame's whole work (the drawing, then the browser's layout, paint and
  // commit). The maximum mode draws a frame only once FRAME_SHARE times that cost has passed
  // since the last one, so that frames take at most a tenth of its time: on a machine that
  // draws fast that is every frame, and never fewer than one each MAX_FRAME_GAP_MS.
  var FRAME_SHARE = 19, MAX_FRAME_GAP_MS = 200;
  var sliceEnded = 0, framedSinceSlice = false, frameCost = 0, lastFrameAt = -Infinity;
  var postMaximum = taskLoop(function () {
    if (!maxMode || addressRun || !_web_running()) {
      redraw();
      return false;
    }
    var began = performance.now();
    if (framedSinceSlice) {
      frameCost = began - sliceEnded;
      framedSinceSlice = false;
    }
    window.sotrilkaTicksRun += _web_ticks_for(MAX_SLICE_MS);
    sliceEnded = performance.now();
    dirty = true;
    if (sliceEnded - lastFrameAt >= Math.min(FRAME_SHARE * frameCost, MAX_FRAME_GAP_MS)) wantFrame();
    return true;
  });

  // The canvas drawn again at the next animation frame.
  function redraw() {
    dirty = true;
    wantFrame();
  }

  // The next animation frame, once. Frames are asked for only when there is something to
  // draw: a frame asked for costs the browser's work even when nothing is drawn.
  var framePending = false;
  function wantFrame() {
    if (!framePending) {
      framePending = true;
      requestAnimationFrame(frame);
    }
  }

  function frame(now) {
    framePending = false;
    var ticking = maxMode && !addressRun && _web_running(), painted = dirty;
    if (dirty) {
      dirty = false;
      sizeCanvas();
      paint();
      lastFrameAt = now;
      framedSinceSlice = ticking;
    }
    // The charts take a sample of the ticks run, at most ten a second and only once
    // CHART_SHARE times the last sample's cost (its counts and drawing) has passed, so that
    // on a large world too they take at most a fortieth of the time; and of the last tick
    // once the ticks stop.
    if (painted && (now - lastSample > Math.max(100, CHART_SHARE * chartCost) || !ticking && !_web_running())) {
      lastSample = now;
      var before = performance.now();
      sample();
      drawChart();
      chartCost = performance.now() - before;
    }
    if (ticking) postMaximum();
  }

  function showMessage(text) {
    var m = $("message");
    m.textContent = text;
    m.hidden = !text;
  }
  function announce(text) { $("status").textContent = text; }

  // The trace line is of the address's last tick only: anything that changes the run after
  // it clears it.
  function clearTrace() { $("trace").textContent = ""; }

  // An address run going on, which every control that changes the simulation ends first.
  var addressRun = null;
  function endAddressRun() {
    if (!addressRun) return;
    addressRun.ended = true;
    addressRun = null;
    $("run-progress").hidden = true;
    redraw();
  }
  // Before a control that changes the simulation.
  function changing() { endAddressRun(); clearTrace(); $("link-box").hidden = true; }
  // After it: the buttons, the frame and the timer as the run now stands.
  function changed() { updateRunButtons(); redraw(); restartTimer(); }

  // The world the run started on: its name in the World list and the address, and, for a
  // picture that no name fetches (the user's own file, or one the address carried), its
  // PNG bytes for the address.
  var world = { name: "", example: true, png: null };
  var shownWorld = "";
  function showWorldName(name) {
    var select = $("world"), other = $("world-other");
    if (name && Object.prototype.hasOwnProperty.call(SotrilkaWorlds, name)) {
      if (other) other.remove();
      select.value = name;
    } else {
      if (!other) {
        other = document.createElement("option");
        other.id = "world-other";
        other.disabled = true;
        select.appendChild(other);
      }
      other.value = "#" + name;
      other.textContent = shown(name);
      select.value = other.value;
    }
    shownWorld = select.value;
    canvas.setAttribute("aria-label", T.canvas(shown(name), _web_width(), _web_height()));
  }

  var wasRunning = false;
  function updateRunButtons() {
    var running = _web_running() !== 0;
    $("start").setAttribute("aria-pressed", String(running));
    $("stop").setAttribute("aria-pressed", String(!running));
    if (running !== wasRunning) announce(running ? T.running : T.stopped);
    wasRunning = running;
  }

  // The settings as a run starts with them: those away from their defaults.
  var startSets = [];
  function giveStartSettings(sets) {
    startSets = sets;
    _web_clear_start_settings();
    sets.forEach(function (s) { _web_add_start_setting(s[0], s[1]); });
  }
  function currentSets() {
    var sets = [];
    settings.forEach(function (v, i) { if (i !== TIMER && v !== SETTINGS[i].def) sets.push([i, v]); });
    return sets;
  }
  var startedStopped = true;

  // A picture opened: a new run on it, with the settings as they stand, the run's program
  // and seed, stopped or running as the run was; the view fitted to it.
  function openPicture(blob, name, example) {
    return stagePicture(blob).then(function (picture) {
      changing();
      var running = _web_running();
      giveStartSettings(currentSets());
      _web_clear_controls();
      startedStopped = !running;
      _web_start($("ants-only").checked ? 1 : 0, runSeed(), running ? 0 : 1);
      setWorld(name, example, picture.bytes);
      showMessage("");
      announce(T.loaded(shown(name)));
      newRunShown();
    }).catch(function (e) {
      showMessage(T.loadFailed + ": " + e.message + ".");
    });
  }
  function setWorld(name, example, bytes) {
    var b = new Uint8Array(bytes);
    world = { name: name, example: example, png: !example && b[0] === 0x89 ? b : null };
    showWorldName(name);
  }
  function newRunShown() {
    sized = false;
    view.fitted = true;
    clearChart();
    changed();
  }
  function runSeed() {
    return Number(UTF8ToString(_web_run_text()).split("\n")[0]);
  }

  // ---- the address of a run ----

  // The address that replays the run as it stands: its world (a name, or the picture in the
  // fragment), start settings, seed, program, controls and ticks, read back by readAddress
  // and by the batch runner as --world, --set, --seed, --lite, --at and --ticks.
  function runAddress() {
    var lines = UTF8ToString(_web_run_text()).split("\n").filter(Boolean);
    var seed = lines.shift();
    var q = ["world=" + encodeURIComponent(world.name)];
    startSets.forEach(function (s) { q.push("set=" + SETTINGS[s[0]].name + "=" + s[1]); });
    if (seed !== "0") q.push("seed=" + seed);
    if ($("ants-only").checked) q.push("lite=1");
    // The batch runner starts running; a run that started stopped begins with a stop.
    if (startedStopped) q.push("at=0:stop");
    lines.forEach(function (l) { q.push("at=" + encodeURIComponent(l)); });
    q.push("ticks=" + _web_ticks_run());
    var base = location.href.replace(/[?#].*$/, "") + "?" + q.join("&");
    if (world.example) return Promise.resolve(base);
    var png = world.png ? Promise.resolve(world.png) :
      pngOf(new Int32Array(HEAPU8.buffer, ptr(_web_picture_pixels()), _web_picture_width() * _web_picture_height()),
            _web_picture_width(), _web_picture_height())
        .then(function (b) { return b.arrayBuffer(); }).then(function (a) { return new Uint8Array(a); });
    return png.then(function (b) { return base + "#png=" + toBase64Url(b); });
  }

  function download(blob, name) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }
  function fileStem() { return (world.name.replace(/^.*[\/\\]/, "").replace(/\.[^.]*$/, "") || "world").slice(0, 60); }

  // ---- the page ----

  function applyTexts() {
    T = TEXTS[langName];
    document.documentElement.lang = langName;
    $("lang").value = langName;
    document.querySelectorAll("[data-t]").forEach(function (el) { el.textContent = T[el.dataset.t]; });
    document.querySelectorAll("[data-title]").forEach(function (el) {
      el.title = T[el.dataset.title]; el.setAttribute("aria-label", T[el.dataset.title]);
    });
    document.querySelectorAll("[data-label]").forEach(function (el) { el.setAttribute("aria-label", T[el.dataset.label]); });
    SETTINGS.forEach(function (s, i) {
      var label = $("label-" + s.name);
      if (label) label.textContent = settingCaption(i);
    });
    var legend = $("chart-legend");
    T.states.concat([T.food]).forEach(function (name, k) {
      var li = legend.querySelector('[data-k="' + k + '"] .name');
      if (li) li.textContent = name;
    });
    patchTexts();
    $("colours").querySelectorAll("li").forEach(function (li, k) { li.lastChild.textContent = T.colours[k][1]; });
    if (canvas && world.name) canvas.setAttribute("aria-label", T.canvas(shown(world.name), _web_width(), _web_height()));
    if (history.length) drawChart();
  }

  function showSetting(i) {
    var s = SETTINGS[i], range = $("set-" + s.name), box = $("num-" + s.name);
    range.value = String(settings[i]);
    range.setAttribute("aria-valuetext", settings[i] + (s.unit ? " " + s.unit : ""));
    if (document.activeElement !== box) box.value = String(settings[i]);
  }

  function buildPage() {
    var select = $("world");
    Object.keys(SotrilkaWorlds).forEach(function (name) {
      var o = document.createElement("option");
      o.value = name; o.textContent = name;
      select.appendChild(o);
    });

    var rows = $("settings-rows");
    SETTINGS.forEach(function (s, i) {
      var row = document.createElement("div");
      row.className = "setting";
      var id = "set-" + s.name;
      row.innerHTML = '<div class="head"><label for="' + id + '" id="label-' + s.name + '"></label>' +
        ' <span><input type="number" id="num-' + s.name + '" min="' + s.min + '" max="' + s.max + '" step="1"' +
        ' aria-labelledby="label-' + s.name + '">' + (s.unit ? " " + s.unit : "") + '</span></div>' +
        '<input type="range" id="' + id + '" min="' + s.min + '" max="' + s.max + '" step="1">';
      rows.appendChild(row);
      var range = row.querySelector("input[type=range]"), box = row.querySelector("input[type=number]");
      function take(value) {
        if (!(value >= s.min && value <= s.max) || value === settings[i]) return;
        if (i !== TIMER) changing();
        settings[i] = value;
        showSetting(i);
        if (i !== TIMER) _web_apply_setting(i, settings[i]);
        changed();
      }
      range.addEventListener("input", function () { take(Number(range.value)); });
      box.addEventListener("change", function () {
        var v = Math.round(Number(box.value));
        take(Math.min(s.max, Math.max(s.min, isFinite(v) ? v : settings[i])));
        box.value = String(settings[i]);
      });
      showSetting(i);
    });

    var legend = $("chart-legend");
    for (var k = 0; k < 8; ++k) {
      var li = document.createElement("li");
      li.dataset.k = String(k);
      li.innerHTML = '<span class="line" aria-hidden="true"></span> <span class="name"></span>: <span class="value"></span>';
      li.querySelector(".line").style.borderColor = k < 7 ? STATE_COLOURS[k] : FOOD_COLOUR;
      if (k === 7) li.querySelector(".line").style.borderStyle = "dashed";
      legend.appendChild(li);
    }
    var colours = $("colours");
    TEXTS.cs.colours.forEach(function (c) {
      var li = document.createElement("li");
      li.innerHTML = '<span class="swatch" aria-hidden="true"></span> <span></span>';
      li.firstChild.style.background = c[0];
      colours.appendChild(li);
    });
    applyTexts();
  }

  function closeSettings() {
    $("panel").hidden = true;
    $("settings").setAttribute("aria-expanded", "false");
    $("settings").focus();
  }

  function loadChosenWorld() {
    var select = $("world"), name = select.value;
    select.value = shownWorld; // a picture refused: the world stays
    if (name === shownWorld || name.charAt(0) === "#") return;
    worldBlob(name).then(function (blob) { return openPicture(blob, name, true); }, function (e) {
      showMessage(T.loadFailed + ": " + e.message + ".");
    });
  }

  function wire() {
    $("start").onclick = function () { changing(); _web_set_running(1); changed(); };
    $("stop").onclick = function () { changing(); _web_set_running(0); changed(); };
    $("step").onclick = function () {
      changing();
      var running = _web_running();
      _web_set_running(1); _web_ticks(1); ++window.sotrilkaTicksRun; _web_set_running(running);
      changed();
    };
    $("reset").onclick = function () { changing(); _web_reset(); changed(); };
    $("settings").onclick = function () {
      var panel = $("panel");
      panel.hidden = !panel.hidden;
      $("settings").setAttribute("aria-expanded", String(!panel.hidden));
      if (!panel.hidden) panel.querySelector("input[type=range]").focus();
    };
    $("panel").addEventListener("keydown", function (e) {
      if (e.key === "Escape") { e.preventDefault(); closeSettings(); }
    });
    $("ok").onclick = function () {
      closeSettings();
      changing(); _web_ok(); changed();
    };
    $("ants-only").onchange = function () {
      // Another program is another run: started over on the world, with the settings.
      changing();
      var running = _web_running();
      giveStartSettings(currentSets());
      _web_clear_controls();
      startedStopped = !running;
      _web_restart($("ants-only").checked ? 1 : 0, running ? 0 : 1);
      clearChart();
      changed();
    };
    $("max").onchange = function () { maxMode = $("max").checked; restartTimer(); };
    // The World list loads a world chosen with the pointer at once; the arrows and Home,
    // End, Page Up and Down only choose, and Enter loads (leaving it puts back the world shown).
    var select = $("world"), keyed = false;
    select.addEventListener("keydown", function (e) {
      if (e.key === "Enter") { keyed = false; e.preventDefault(); loadChosenWorld(); }
      else if (/^(Arrow|Home|End|Page)/.test(e.key)) keyed = true;
    });
    select.addEventListener("change", function () { if (!keyed) loadChosenWorld(); });
    select.addEventListener("blur", function () { if (keyed) { keyed = false; select.value = shownWorld; } });
    $("own").onclick = function () { $("file").click(); };
    $("file").onchange = function () {
      var f = $("file").files[0];
      if (f) openPicture(f, f.name, false);
      $("file").value = "";
    };
    $("zoom-in").onclick = function () { zoomAt(1.5, cssWidth / 2, cssHeight / 2); };
    $("zoom-out").onclick = function () { zoomAt(1 / 1.5, cssWidth / 2, cssHeight / 2); };
    $("fit").onclick = function () { fitView(); redraw(); };
    $("lang").onchange = function () {
      langName = $("lang").value === "en" ? "en" : "cs";
      try { localStorage.setItem(LANG_KEY, langName); } catch (e) { /* not remembered */ }
      applyTexts();
    };
    $("copy-link").onclick = function () {
      runAddress().then(function (address) {
        var box = $("link-text");
        box.value = address;
        $("link-box").hidden = false;
        var copied = navigator.clipboard && window.isSecureContext ?
          navigator.clipboard.writeText(address) : Promise.reject(new Error("no clipboard"));
        return copied.then(function () { announce(T.linkCopied); }, function () { box.select(); announce(T.linkShown); });
      });
    };
    $("save-picture").onclick = function () {
      var w = _web_width(), h = _web_height();
      pngOf(new Int32Array(HEAPU8.buffer, ptr(_web_pixels()), w * h), w, h).then(function (blob) {
        download(blob, fileStem() + "-" + _web_ticks_run() + ".png");
      });
    };
    $("save-csv").onclick = function () {
      download(new Blob([chartCsv()], { type: "text/csv" }), fileStem() + "-chart.csv");
    };

    var area = $("world-area");
    area.addEventListener("dragover", function (e) { e.preventDefault(); area.classList.add("dropping"); });
    area.addEventListener("dragleave", function () { area.classList.remove("dropping"); });
    area.addEventListener("drop", function (e) {
      e.preventDefault();
      area.classList.remove("dropping");
      var f = e.dataTransfer.files[0];
      if (f) openPicture(f, f.name, false);
    });

    function at(e) { var r = canvas.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; }
    // Wheel and pinch zoom continuously, about the pointer.
    canvas.addEventListener("wheel", function (e) {
      e.preventDefault();
      var p = at(e), step = e.deltaMode === 1 ? 0.05 : e.deltaMode === 2 ? 1 : 0.002;
      zoomAt(Math.exp(-e.deltaY * step), p[0], p[1]);
    }, { passive: false });
    var pointers = new Map();
    canvas.addEventListener("pointerdown", function (e) {
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    });
    canvas.addEventListener("pointermove", function (e) {
      var p = pointers.get(e.pointerId);
      if (!p) return;
      if (pointers.size === 2) {
        var o = Array.from(pointers.entries()).filter(function (q) { return q[0] !== e.pointerId; })[0][1];
        var before = Math.hypot(p.x - o.x, p.y - o.y), after = Math.hypot(e.clientX - o.x, e.clientY - o.y);
        var r = canvas.getBoundingClientRect();
        // The midpoint moves the world with it, and the spread zooms about it.
        view.x += (e.clientX - p.x) / 2;
        view.y += (e.clientY - p.y) / 2;
        if (before > 0 && after > 0)
          zoomAt(after / before, (e.clientX + o.x) / 2 - r.left, (e.clientY + o.y) / 2 - r.top);
      } else {
        view.x += e.clientX - p.x;
        view.y += e.clientY - p.y;
        view.fitted = false;
        redraw();
      }
      p.x = e.clientX; p.y = e.clientY;
    });
    function up(e) { pointers.delete(e.pointerId); }
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
    canvas.addEventListener("keydown", function (e) {
      var step = cssWidth / 10, handled = true;
      if (e.key === "ArrowLeft") view.x += step;
      else if (e.key === "ArrowRight") view.x -= step;
      else if (e.key === "ArrowUp") view.y += step;
      else if (e.key === "ArrowDown") view.y -= step;
      else if (e.key === "+" || e.key === "=") zoomAt(1.5, cssWidth / 2, cssHeight / 2);
      else if (e.key === "-") zoomAt(1 / 1.5, cssWidth / 2, cssHeight / 2);
      else if (e.key === "0") fitView();
      else handled = false;
      if (handled) { e.preventDefault(); view.fitted = e.key === "0"; redraw(); }
    });
    document.addEventListener("keydown", function (e) {
      var t = e.target;
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      if (e.key === "Escape" && !$("panel").hidden) { e.preventDefault(); closeSettings(); return; }
      if (t && (t.tagName === "INPUT" || t.tagName === "SELECT" || t.tagName === "BUTTON")) return;
      if (e.key === " ") { e.preventDefault(); (_web_running() ? $("stop") : $("start")).click(); }
      else if (e.key === "n" || e.key === "N") $("step").click();
      else if (e.key === "r" || e.key === "R") $("reset").click();
    });
    window.addEventListener("resize", function () { sized = false; redraw(); });
    if (window.ResizeObserver)
      new ResizeObserver(function () { sized = false; redraw(); }).observe(canvas.parentElement);
  }

  // The address: ?world=NAME&set=NAME=VALUE...&seed=S&lite=1&at=T:ACTION...&ticks=N, and
  // #png=BYTES for a picture of its own (base64url, no padding; world= then only names
  // it). The page prepares the run as the batch runner starts it; with ticks it runs N
  // ticks at once and shows the trace line of the last one, without it waits at tick 0 for
  // Start. Values are taken as the batch runner takes them: N and S whole decimal digits
  // (N at most MAX_TICKS, S at most 4294967295), each setting NAME=VALUE with VALUE in its
  // range, the controls as --at; lite is 1 or 0, or true or false. Anything else, an
  // unknown parameter among it, is refused with a message, and no run starts.
  function addressError(text) { return new Error(text); }
  function wholeNumber(name, text, max) {
    if (!/^[0-9]+$/.test(text) || Number(text) > max) throw addressError(T.mustBe(name, "0.." + max, shown(text)));
    return Number(text);
  }
  function single(name, fallback) {
    var all = params.getAll(name);
    if (all.length > 1) throw addressError(T.twice + ": " + name);
    return all.length ? all[0] : fallback;
  }
  function pngFragment() {
    var m = /^#png=(.*)$/.exec(location.hash);
    return m ? m[1] : null;
  }
  function readAddress() {
    var unknown = [];
    params.forEach(function (_, key) { if (KNOWN_PARAMS.indexOf(key) < 0 && unknown.indexOf(key) < 0) unknown.push(key); });
    if (unknown.length) throw addressError(T.unknownParams + ": " + unknown.map(shown).join(", "));
    var address = {
      world: single("world", SotrilkaDefaultWorld),
      ticks: params.has("ticks") ? wholeNumber("ticks", single("ticks", ""), MAX_TICKS) : -1,
      seed: wholeNumber("seed", single("seed", "0"), 4294967295),
      png: pngFragment(),
    };
    var lite = single("lite", "0");
    if (lite === "1" || lite === "true") address.lite = true;
    else if (lite === "0" || lite === "false") address.lite = false;
    else throw addressError(T.liteValues(shown(lite)));
    address.sets = params.getAll("set").map(function (s) {
      var eq = s.indexOf("=");
      if (eq < 0) throw addressError(T.setShape + " '" + shown(s) + "'");
      var name = s.slice(0, eq), text = s.slice(eq + 1);
      var i = SETTINGS.findIndex(function (x) { return x.name === name; });
      if (i < 0) throw addressError(T.badSetting + ": " + shown(name));
      var x = SETTINGS[i];
      if (!/^[0-9]+$/.test(text) || Number(text) < x.min || Number(text) > x.max)
        throw addressError(T.mustBe(name, x.min + ".." + x.max, shown(text)));
      return [i, Number(text)];
    });
    address.at = params.getAll("at");
    return address;
  }

  // Runs `ticks` ticks in slices of about RUN_SLICE_MS, yielding to the browser between
  // them, so that the page stays live, its controls work and it shows how far the run is;
  // the chart takes HISTORY samples spread over the run, and one at each look at the page
  // (at most four a second), so that a long run fills it as it goes. Counts are
  // doubles (exact up to MAX_TICKS); no call runs more than 2^31 - 1 ticks. Resolves to
  // whether the run went to its end: a control that changes the simulation ends it before.
  function runTicks(ticks) {
    var bar = $("progress"), text = $("progress-text");
    var piece = Math.max(1, Math.ceil(ticks / HISTORY));
    var done = 0, nextSample = Math.min(piece, ticks), lastPaint = performance.now();
    var run = addressRun = { ended: false };
    var began = performance.now();
    return new Promise(function (resolve) {
      var post = taskLoop(slice);
      function slice() {
        if (run.ended) { redraw(); resolve(false); return false; }
        var until = performance.now() + RUN_SLICE_MS;
        do {
          var most = Math.min(nextSample - done, 2147483647);
          if (most > 0) done += _web_ticks_within(most, Math.max(0, until - performance.now()));
          if (done === nextSample && done > 0) {
            sample();
            nextSample = Math.min(nextSample + piece, ticks);
          }
        } while (done < ticks && performance.now() < until);
        var now = performance.now();
        if (done >= ticks) {
          // How long the run took, for measuring the page's speed against the batch runner's.
          window.sotrilkaAddressRun = { ticks: ticks, ms: now - began };
          addressRun = null;
          sample();
          redraw();
          $("run-progress").hidden = true;
          resolve(true);
          return false;
        }
        if (now - lastPaint > 250) {
          lastPaint = now;
          sample();
          redraw();
          bar.max = ticks;
          bar.value = done;
          text.textContent = done + " / " + ticks;
          $("run-progress").hidden = false;
        }
        return true;
      }
      post();
    });
  }

  // The page as it shows a world: its controls wired, the first frame drawn. Once.
  var live = false;
  function goLive() {
    if (live || !_web_width()) return;
    live = true;
    wire();
    updateRunButtons();
    sizeCanvas(); fitView(); paint(); clearChart();
  }

  function startAddress() {
    var address = readAddress();
    _web_clear_controls();
    address.at.forEach(function (text) {
      var error = text.length > 1000 ? null : ccall("web_add_control", "number", ["string"], [text]);
      if (text.length > 1000) throw addressError(T.badControl + shown(text));
      if (error) throw addressError(T.badControl + shown(text) + ": " + shown(UTF8ToString(error)));
    });
    var blob;
    if (address.png !== null) {
      var bytes = fromBase64Url(address.png);
      blob = Promise.resolve(new Blob([bytes], { type: "image/png" }));
    } else {
      blob = worldBlob(address.world);
    }
    // A world given by name is one the address can name again; a picture in it is carried.
    var example = address.png === null;
    return blob.then(function (b) {
      return stagePicture(b).catch(function (e) {
        throw addressError(address.png !== null ? T.badPng + ": " + e.message : e.message);
      });
    }).then(function (picture) {
      address.sets.forEach(function (s) { settings[s[0]] = s[1]; });
      giveStartSettings(address.sets);
      var run = address.ticks >= 0;
      startedStopped = !run;
      _web_start(address.lite ? 1 : 0, address.seed, run ? 0 : 1);
      $("ants-only").checked = address.lite;
      SETTINGS.forEach(function (_, i) { showSetting(i); });
      goLive();
      setWorld(address.world, example, picture.bytes);
      clearChart();
      if (!run) { changed(); return; }
      _web_trace_at(address.ticks);
      return shownFrame().then(function () { return runTicks(address.ticks); }).then(function (whole) {
        if (!whole) return;
        window.sotrilkaTicksRun = address.ticks;
        // The batch runner writes a line a tick: none for no ticks.
        $("trace").textContent = address.ticks > 0 ? UTF8ToString(_web_traced()) : "";
        // The world stays as the run left it until Start: no tick after this stop, so that
        // the world shown is the one of the trace line.
        _web_set_running(0);
        updateRunButtons();
        redraw();
      });
    });
  }

  // Resolves once the page as it stands has been drawn (the frame after the next one), or
  // after 200 ms where the page gets no frames (a tab in the background): an address run
  // begins after the page has shown its world, not among the work of its loading.
  function shownFrame() {
    return new Promise(function (resolve) {
      var done = false;
      function once() { if (!done) { done = true; resolve(); } }
      requestAnimationFrame(function () { requestAnimationFrame(once); });
      setTimeout(once, 200);
    });
  }

  function startPage() {
    return worldBlob(SotrilkaDefaultWorld).then(stagePicture).then(function (picture) {
      giveStartSettings([]);
      _web_clear_controls();
      startedStopped = true;
      _web_start(0, 0, 1);
      goLive();
      setWorld(SotrilkaDefaultWorld, true, picture.bytes);
    });
  }

  Module.onRuntimeInitialized = function () {
    canvas = $("canvas");
    ctx = canvas.getContext("2d");
    readSettings();
    settings = SETTINGS.map(function (s) { return s.def; });
    buildPage();
    // A refused address leaves the trace empty, says why and shows the default world,
    // stopped.
    var address = Array.from(params.keys()).some(function (k) { return k !== "lang"; }) || pngFragment() !== null;
    var begin = address ? Promise.resolve().then(startAddress).catch(function (e) {
      $("run-progress").hidden = true;
      $("trace").textContent = "";
      showMessage(e.message + ".");
      if (!live) return startPage();
    }) : startPage();
    begin.catch(function (e) {
      showMessage(e.message + ".");
    }).then(function () {
      goLive();
      changed();
      return shownFrame();
    }).then(function () {
      document.body.dataset.ready = "1";
    });
    if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol))
      navigator.serviceWorker.register("sw.js").catch(function () { /* the page works without */ });
  };
})();
