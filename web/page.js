// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the world on a canvas, the controls, the settings, the chart and the testable
// address. Linked after the module's own code, so HEAP32 and the exported functions are at
// hand; SotrilkaWorlds comes before it.
(function () {
  "use strict";

  // The settings panel's rows, one for each row of the core's settings table, which gives
  // their names, ranges, defaults, units and captions (readSettings).
  var SETTINGS = [];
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

  var TEXTS = {
    cs: {
      start: "Spusť", stop: "Zastav", step: "Krok", reset: "Reset", settings: "Nastavení",
      world: "Prostředí:", own: "Vlastní obrázek…", antsOnly: "Jen mravenci", max: "Maximální rychlost",
      zoomIn: "Přiblížit", zoomOut: "Oddálit", fit: "Celý svět", tick: "Proběhlo taktů:", ok: "OK",
      counter: "Počítadlo taktů programu (TickCount):",
      chart: "Mravenci podle stavu a potrava", legend: "Barvy",
      states: ["hledají", "vracejí se", "kladou stopu", "jdou po stopě", "nesou potravu", "ztracení", "mažou stopu"],
      food: "potrava (v tisících pixelů)",
      colours: [["#ffffff", "volná plocha"], ["#008000", "potrava"], ["#818000", "mraveniště"],
                ["#ff8000", "poplach"], ["#400000", "mravenci a jejich cesty"], ["#fb0000", "feromonová stopa"],
                ["#0000ff", "stráže"], ["#800080", "predátoři"], ["#606060", "ostatní barvy: překážky"]],
      drop: "Obrázek lze také přetáhnout na svět.",
      keys: "Klávesy: mezerník spustí a zastaví, N krok, R reset; nad světem šipky posouvají, + a − mění zvětšení, 0 celý svět.",
      notPicture: "Soubor není obrázek BMP ani PNG",
      cannotRead: "Obrázek nelze přečíst",
      alpha: "Obrázek má průhlednost; barvy by nebyly přesné",
      profile: "Obrázek nese barevný profil nebo gamu, která by změnila barvy",
      tooLarge: "Obrázek je příliš velký",
      noWorld: "Neznámé prostředí",
      asFile: function (name) {
        return "Stránka otevřená jako soubor nemůže číst jiné soubory (" + name + "); prostředí, která stránka nese, jsou " +
          Object.keys(SotrilkaWorlds).join(", ") + ", jiné lze otevřít jako vlastní obrázek nebo stránku načíst z webového serveru";
      },
      badSetting: "Neznámé nastavení",
      loadFailed: "Obrázek nelze načíst",
      setShape: "Nastavení se zadává jako JMÉNO=HODNOTA, zadáno",
      mustBe: function (name, range, got) { return name + " musí být celé číslo " + range + ", zadáno '" + got + "'"; },
      liteValues: function (got) { return "lite musí být 1 nebo 0 (true nebo false), zadáno '" + got + "'"; },
      twice: "Zadáno vícekrát",
      needsTicks: "Adresa s world, set, seed nebo lite potřebuje také ticks=N",
      progress: "Proběhlo taktů:",
    },
    en: {
      start: "Start", stop: "Stop", step: "Step", reset: "Reset", settings: "Settings",
      world: "World:", own: "Own picture…", antsOnly: "Ants only", max: "Maximum speed",
      zoomIn: "Zoom in", zoomOut: "Zoom out", fit: "Whole world", tick: "Ticks run:", ok: "OK",
      counter: "The program's tick counter (TickCount):",
      chart: "Ants by state and food", legend: "Colours",
      states: ["exploring", "returning", "laying a trail", "following a trail", "carrying food", "lost", "erasing a trail"],
      food: "food (thousands of pixels)",
      colours: [["#ffffff", "free ground"], ["#008000", "food"], ["#818000", "nest"],
                ["#ff8000", "alarm"], ["#400000", "ants and their tracks"], ["#fb0000", "pheromone trail"],
                ["#0000ff", "guards"], ["#800080", "predators"], ["#606060", "other colours: obstacles"]],
      drop: "You can also drop a picture onto the world.",
      keys: "Keys: space starts and stops, N steps, R resets; over the world the arrows pan, + and − zoom, 0 shows the whole world.",
      notPicture: "The file is not a BMP or PNG picture",
      cannotRead: "The picture cannot be read",
      alpha: "The picture has transparency; its colours would not be exact",
      profile: "The picture carries a colour profile or gamma that would change its colours",
      tooLarge: "The picture is too large",
      noWorld: "Unknown world",
      asFile: function (name) {
        return "A page opened as a file cannot read other files (" + name + "); the worlds the page holds are " +
          Object.keys(SotrilkaWorlds).join(", ") + ", others can be opened as an own picture or the page served by a web server";
      },
      badSetting: "Unknown setting",
      loadFailed: "The picture cannot be loaded",
      setShape: "A setting is given as NAME=VALUE, got",
      mustBe: function (name, range, got) { return name + " must be a whole number " + range + ", got '" + got + "'"; },
      liteValues: function (got) { return "lite must be 1 or 0 (true or false), got '" + got + "'"; },
      twice: "Given more than once",
      needsTicks: "An address with world, set, seed or lite needs ticks=N too",
      progress: "Ticks run:",
    },
  };
  var STATE_COLOURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2"];
  var FOOD_COLOUR = "#008000";
  var MAX_PIXELS = 16384 * 16384;
  var MAX_SLICE_MS = 8; // the maximum mode's ticks between two looks at the page, in milliseconds
  var RUN_SLICE_MS = 40; // an address run's ticks between two looks at the page, in milliseconds
  // The most ticks an address may ask for: counts stay exact in the page's numbers up to it.
  var MAX_TICKS = Number.MAX_SAFE_INTEGER; // 2^53 - 1

  var params = new URLSearchParams(location.search);
  var lang = params.get("lang") || ((navigator.languages && navigator.languages[0]) || navigator.language || "cs");
  var T = /^en/i.test(lang) ? TEXTS.en : TEXTS.cs;
  document.documentElement.lang = T === TEXTS.en ? "en" : "cs";

  function $(id) { return document.getElementById(id); }

  // ---- pictures ----

  // Refuses what the decoder would not give back value for value: transparency, colour
  // profiles, gamma and chromaticities.
  function checkPictureBytes(bytes) {
    var b = new Uint8Array(bytes);
    if (b.length >= 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47) {
      var at = 8;
      while (at + 8 <= b.length) {
        var len = ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]) >>> 0;
        var kind = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
        if (kind === "IHDR" && at + 17 < b.length) {
          var colourType = b[at + 17];
          if (b[at + 16] !== 8) return T.cannotRead;
          if (colourType === 4 || colourType === 6) return T.alpha;
        }
        if (kind === "tRNS") return T.alpha;
        if (kind === "iCCP" || kind === "sRGB" || kind === "gAMA" || kind === "cHRM" || kind === "cICP") return T.profile;
        if (kind === "IEND") break;
        at += 12 + len;
      }
      return null;
    }
    if (b.length >= 30 && b[0] === 0x42 && b[1] === 0x4d) {
      var dv = new DataView(bytes);
      var header = dv.getUint32(14, true);
      var bits = dv.getUint16(28, true);
      if (bits !== 24 && bits !== 32 && bits !== 8 && bits !== 4 && bits !== 1) return T.cannotRead;
      if (header >= 56 && b.length >= 14 + 56 && bits === 32 && dv.getUint32(14 + 52, true) !== 0) return T.alpha;
      if (header >= 108 && b.length >= 14 + 108) {
        var cs = dv.getUint32(14 + 56, true);
        // sRGB ('sRGB') and the system's space ('Win ') are what the decoder shows as is.
        if (cs !== 0x73524742 && cs !== 0x57696e20) return T.profile;
      }
      return null;
    }
    return T.notPicture;
  }

  // Decodes a picture with the browser's decoder into 0x00BBGGRR values.
  function decodePicture(blob) {
    return blob.arrayBuffer().then(function (bytes) {
      var refusal = checkPictureBytes(bytes);
      if (refusal) throw new Error(refusal);
      return createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" })
        .catch(function () { throw new Error(T.cannotRead); });
    }).then(function (bitmap) {
      var w = bitmap.width, h = bitmap.height;
      if (w * h > MAX_PIXELS) throw new Error(T.tooLarge);
      var c = document.createElement("canvas");
      c.width = w; c.height = h;
      var g = c.getContext("2d", { willReadFrequently: true });
      g.drawImage(bitmap, 0, 0);
      var rgba = g.getImageData(0, 0, w, h).data;
      var pixels = new Int32Array(w * h);
      for (var i = 0, j = 0; i < pixels.length; ++i, j += 4) {
        if (rgba[j + 3] !== 255) throw new Error(T.alpha);
        pixels[i] = rgba[j] | (rgba[j + 1] << 8) | (rgba[j + 2] << 16);
      }
      return { width: w, height: h, pixels: pixels };
    });
  }

  function worldBlob(name) {
    var source = Object.prototype.hasOwnProperty.call(SotrilkaWorlds, name) ? SotrilkaWorlds[name] : name;
    return fetch(source).then(function (r) {
      if (!r.ok) throw new Error(T.noWorld + ": " + name);
      return r.blob();
    }, function () {
      // A page opened as a file may fetch no other file: the browser says so only in its console.
      if (location.protocol === "file:" && source === name) throw new Error(T.asFile(name));
      throw new Error(T.noWorld + ": " + name);
    });
  }

  function stage(picture) {
    var at = _web_staging(picture.width, picture.height);
    if (!at) throw new Error(T.tooLarge);
    HEAP32.set(picture.pixels, at >> 2);
  }

  // ---- drawing ----

  var canvas, ctx, image, imageAt = 0;
  var BACKGROUND = 0xc8d0d4; // #d4d0c8 as 0x00BBGGRR
  var view = { scale: 1, x: 0, y: 0, fitted: true };
  var dirty = true;

  // The module makes the canvas's pixels from the raster, as the view shows it; the image
  // is a view of them in the module's memory, made again when they move (a new size, or the
  // memory grew).
  function viewImage() {
    var w = canvas.width, h = canvas.height;
    var at = _web_view(w, h, view.x, view.y, view.scale, BACKGROUND);
    if (!image || image.width !== w || image.height !== h || imageAt !== at ||
        image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h);
      imageAt = at;
    }
    return image;
  }

  function fitView() {
    var w = _web_width(), h = _web_height();
    var s = Math.min(canvas.width / w, canvas.height / h);
    view.scale = s >= 1 ? Math.floor(s) : s;
    view.x = (canvas.width - w * view.scale) / 2;
    view.y = (canvas.height - h * view.scale) / 2;
    view.fitted = true;
  }

  // The canvas is sized again only after the page's layout may have changed it (the window,
  // its area or a new world), not every frame: reading the layout costs a layout.
  var sized = false;
  function sizeCanvas() {
    if (sized) return;
    sized = true;
    var box = canvas.parentElement.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(box.width * ratio));
    var aspect = _web_height() / Math.max(1, _web_width());
    var cssH = Math.min(Math.max(200, box.width * aspect), window.innerHeight * 0.75);
    var h = Math.max(1, Math.round(cssH * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w; canvas.height = h;
      canvas.style.height = cssH + "px";
      if (view.fitted) fitView();
    }
  }

  function paint() {
    ctx.putImageData(viewImage(), 0, 0);
    $("tick").textContent = String(_web_ticks_run());
    $("counter").textContent = String(_web_tick_count());
  }

  function zoomAt(factor, cx, cy) {
    var s = Math.min(64, Math.max(0.05, view.scale * factor));
    if (s > 1) s = Math.round(s);
    view.x = cx - (cx - view.x) * (s / view.scale);
    view.y = cy - (cy - view.y) * (s / view.scale);
    view.scale = s;
    view.fitted = false;
    redraw();
  }

  // ---- the chart ----

  var history = [];
  var HISTORY = 400;
  function sample() {
    var at = _web_counts() >> 3;
    history.push(Array.prototype.slice.call(HEAPF64.subarray(at, at + 8)));
    if (history.length > HISTORY) history.shift();
  }
  function drawChart() {
    var c = $("chart"), g = c.getContext("2d");
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(c.clientWidth * ratio), h = Math.round(c.clientHeight * ratio);
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
    g.clearRect(0, 0, w, h);
    if (history.length < 2) return;
    var antMax = 1, foodMax = 1;
    history.forEach(function (s) {
      for (var k = 0; k < 7; ++k) antMax = Math.max(antMax, s[k]);
      foodMax = Math.max(foodMax, s[7]);
    });
    g.lineWidth = ratio;
    function line(k, max, colour) {
      g.strokeStyle = colour;
      g.beginPath();
      history.forEach(function (s, i) {
        var x = (i / (HISTORY - 1)) * w, y = h - 2 - (s[k] / max) * (h - 4);
        if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
      });
      g.stroke();
    }
    for (var k = 0; k < 7; ++k) line(k, antMax, STATE_COLOURS[k]);
    g.setLineDash([4 * ratio, 3 * ratio]);
    line(7, foodMax, FOOD_COLOUR);
    g.setLineDash([]);
    var last = history[history.length - 1];
    var items = $("chart-legend").querySelectorAll("[data-k]");
    items.forEach(function (el) {
      var k = Number(el.dataset.k);
      el.querySelector(".value").textContent = k === 7 ? (last[7] / 1000).toFixed(1) : String(last[k]);
    });
  }

  // ---- running ----

  var settings = [];
  var maxMode = false, timer = null, lastSample = 0;
  window.sotrilkaTicksRun = 0; // every tick the page has run, for measuring its speed

  function restartTimer() {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (!maxMode && !addressRun) timer = setInterval(function () { _web_ticks(1); ++window.sotrilkaTicksRun; redraw(); }, settings[TIMER]);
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
  var FRAME_SHARE = 9, MAX_FRAME_GAP_MS = 200;
  var sliceEnded = 0, framedSinceSlice = false, frameCost = 0, lastFrameAt = -Infinity;
  var postMaximum = taskLoop(function () {
    if (!maxMode || addressRun) {
      wantFrame();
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

  // The next animation frame, once. While the maximum mode ticks it asks for frames only
  // when one is due: a frame asked for costs the browser's work even when nothing is drawn.
  var framePending = false;
  function wantFrame() {
    if (!framePending) {
      framePending = true;
      requestAnimationFrame(frame);
    }
  }

  function frame(now) {
    framePending = false;
    var ticking = maxMode && !addressRun, painted = dirty;
    if (dirty) {
      dirty = false;
      sizeCanvas();
      paint();
      lastFrameAt = now;
      framedSinceSlice = ticking;
    }
    // An address run takes its own samples, spread over its ticks, and draws them as it
    // paints.
    if (addressRun) {
      if (painted) drawChart();
    } else if (now - lastSample > 100) {
      lastSample = now;
      sample();
      drawChart();
    }
    // The frames go on by themselves but in the maximum mode and an address run, which ask
    // for theirs when they are due.
    if (ticking) postMaximum();
    else if (!addressRun) wantFrame();
  }

  function showMessage(text) {
    var m = $("message");
    m.textContent = text;
    m.hidden = !text;
  }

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
    wantFrame();
  }
  // Before a control that changes the simulation.
  function changing() { endAddressRun(); clearTrace(); }

  // The World list names the world shown: one of its own, or another picture's name in an
  // entry of its own that cannot be chosen again.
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
        select.insertBefore(other, select.lastChild);
      }
      other.value = "#" + name;
      other.textContent = name;
      select.value = other.value;
    }
    shownWorld = select.value;
  }

  function updateRunButtons() {
    var running = _web_running() !== 0;
    $("start").setAttribute("aria-pressed", String(running));
    $("stop").setAttribute("aria-pressed", String(!running));
  }

  function openPicture(blob, name) {
    return decodePicture(blob).then(function (picture) {
      changing();
      stage(picture);
      _web_take_picture();
      sized = false;
      showWorldName(name);
      showMessage("");
      view.fitted = true; fitView(); redraw();
    }).catch(function (e) {
      showMessage(T.loadFailed + ": " + e.message + ".");
    });
  }

  // ---- the page ----

  function buildPage() {
    document.querySelectorAll("[data-t]").forEach(function (el) { el.textContent = T[el.dataset.t]; });
    document.querySelectorAll("[data-title]").forEach(function (el) {
      el.title = T[el.dataset.title]; el.setAttribute("aria-label", T[el.dataset.title]);
    });
    var select = $("world");
    Object.keys(SotrilkaWorlds).forEach(function (name) {
      var o = document.createElement("option");
      o.value = name; o.textContent = name;
      select.appendChild(o);
    });
    var own = document.createElement("option");
    own.value = ""; own.textContent = T.own;
    select.appendChild(own);

    var rows = $("settings-rows");
    SETTINGS.forEach(function (s, i) {
      var row = document.createElement("div");
      row.className = "setting";
      var id = "set-" + s.name;
      row.innerHTML = '<label for="' + id + '"></label> <output for="' + id + '"></output>' +
        '<input type="range" id="' + id + '" min="' + s.min + '" max="' + s.max + '" step="1">';
      row.querySelector("label").textContent = T === TEXTS.en ? s.en : s.cs;
      var input = row.querySelector("input"), out = row.querySelector("output");
      input.value = String(settings[i]);
      out.textContent = settings[i] + (s.unit || "");
      input.addEventListener("input", function () {
        if (i !== TIMER) changing();
        settings[i] = Number(input.value);
        out.textContent = settings[i] + (s.unit || "");
        _web_apply_setting(i, settings[i]);
        if (i === TIMER) restartTimer();
      });
      rows.appendChild(row);
    });

    var legend = $("chart-legend");
    T.states.concat([T.food]).forEach(function (name, k) {
      var li = document.createElement("li");
      li.dataset.k = String(k);
      li.innerHTML = '<span class="line"></span> <span class="name"></span>: <span class="value"></span>';
      li.querySelector(".line").style.borderColor = k < 7 ? STATE_COLOURS[k] : FOOD_COLOUR;
      if (k === 7) li.querySelector(".line").style.borderStyle = "dashed";
      li.querySelector(".name").textContent = name;
      legend.appendChild(li);
    });
    var colours = $("colours");
    T.colours.forEach(function (c) {
      var li = document.createElement("li");
      li.innerHTML = '<span class="swatch"></span> <span></span>';
      li.firstChild.style.background = c[0];
      li.lastChild.textContent = c[1];
      colours.appendChild(li);
    });
  }

  function wire() {
    $("start").onclick = function () {
      changing();
      _web_set_running(1); updateRunButtons();
      if (timer === null && !maxMode) restartTimer();
    };
    $("stop").onclick = function () { changing(); _web_set_running(0); updateRunButtons(); redraw(); };
    $("step").onclick = function () {
      changing();
      var running = _web_running();
      _web_set_running(1); _web_ticks(1); _web_set_running(running);
      updateRunButtons();
      redraw();
    };
    $("reset").onclick = function () { changing(); _web_reset(); redraw(); };
    $("settings").onclick = function () {
      var panel = $("panel");
      panel.hidden = !panel.hidden;
      $("settings").setAttribute("aria-expanded", String(!panel.hidden));
      if (!panel.hidden) panel.querySelector("input").focus();
    };
    $("ok").onclick = function () {
      $("panel").hidden = true;
      $("settings").setAttribute("aria-expanded", "false");
      changing(); _web_ok(); redraw();
      $("settings").focus();
    };
    $("ants-only").onchange = function () {
      // Another program is another run: started over on the world, with the settings.
      changing();
      var running = _web_running();
      _web_clear_start_settings();
      settings.forEach(function (v, i) { if (i !== TIMER && v !== SETTINGS[i].def) _web_add_start_setting(i, v); });
      _web_restart($("ants-only").checked ? 1 : 0, running ? 0 : 1);
      redraw();
    };
    $("max").onchange = function () { maxMode = $("max").checked; restartTimer(); if (maxMode) postMaximum(); };
    var select = $("world");
    select.onchange = function () {
      var name = select.value;
      select.value = shownWorld; // the picker may be cancelled, a picture refused: the world stays
      if (name === "") {
        $("file").click();
        return;
      }
      worldBlob(name).then(function (blob) { return openPicture(blob, name); }, function (e) {
        showMessage(T.loadFailed + ": " + e.message + ".");
      });
    };
    $("file").onchange = function () {
      var f = $("file").files[0];
      if (f) openPicture(f, f.name);
      $("file").value = "";
    };
    $("zoom-in").onclick = function () { zoomAt(2, canvas.width / 2, canvas.height / 2); };
    $("zoom-out").onclick = function () { zoomAt(0.5, canvas.width / 2, canvas.height / 2); };
    $("fit").onclick = function () { fitView(); redraw(); };

    var area = $("world-area");
    area.addEventListener("dragover", function (e) { e.preventDefault(); area.classList.add("dropping"); });
    area.addEventListener("dragleave", function () { area.classList.remove("dropping"); });
    area.addEventListener("drop", function (e) {
      e.preventDefault();
      area.classList.remove("dropping");
      var f = e.dataTransfer.files[0];
      if (f) openPicture(f, f.name);
    });

    canvas.addEventListener("wheel", function (e) {
      e.preventDefault();
      var r = canvas.getBoundingClientRect(), ratio = canvas.width / r.width;
      zoomAt(e.deltaY < 0 ? 2 : 0.5, (e.clientX - r.left) * ratio, (e.clientY - r.top) * ratio);
    }, { passive: false });
    var pointers = new Map(), pinch = 0;
    canvas.addEventListener("pointerdown", function (e) {
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    });
    canvas.addEventListener("pointermove", function (e) {
      var p = pointers.get(e.pointerId);
      if (!p) return;
      var ratio = canvas.width / canvas.getBoundingClientRect().width;
      if (pointers.size === 2) {
        var others = Array.from(pointers.entries()).filter(function (q) { return q[0] !== e.pointerId; });
        var o = others[0][1];
        var d = Math.hypot(e.clientX - o.x, e.clientY - o.y);
        if (pinch && Math.abs(d / pinch - 1) > 0.25) {
          var r = canvas.getBoundingClientRect();
          zoomAt(d > pinch ? 2 : 0.5, ((e.clientX + o.x) / 2 - r.left) * ratio, ((e.clientY + o.y) / 2 - r.top) * ratio);
          pinch = d;
        } else if (!pinch) {
          pinch = d;
        }
      } else {
        view.x += (e.clientX - p.x) * ratio;
        view.y += (e.clientY - p.y) * ratio;
        view.fitted = false;
        redraw();
      }
      p.x = e.clientX; p.y = e.clientY;
    });
    function up(e) { pointers.delete(e.pointerId); if (pointers.size < 2) pinch = 0; }
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
    canvas.addEventListener("keydown", function (e) {
      var step = canvas.width / 10, handled = true;
      if (e.key === "ArrowLeft") view.x += step;
      else if (e.key === "ArrowRight") view.x -= step;
      else if (e.key === "ArrowUp") view.y += step;
      else if (e.key === "ArrowDown") view.y -= step;
      else if (e.key === "+" || e.key === "=") zoomAt(2, canvas.width / 2, canvas.height / 2);
      else if (e.key === "-") zoomAt(0.5, canvas.width / 2, canvas.height / 2);
      else if (e.key === "0") fitView();
      else handled = false;
      if (handled) { e.preventDefault(); view.fitted = e.key === "0"; redraw(); }
    });
    document.addEventListener("keydown", function (e) {
      var t = e.target;
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      if (t && (t.tagName === "INPUT" || t.tagName === "SELECT" || t.tagName === "BUTTON")) return;
      if (e.key === " ") { e.preventDefault(); (_web_running() ? $("stop") : $("start")).click(); }
      else if (e.key === "n" || e.key === "N") $("step").click();
      else if (e.key === "r" || e.key === "R") $("reset").click();
    });
    window.addEventListener("resize", function () { sized = false; redraw(); });
    if (window.ResizeObserver)
      new ResizeObserver(function () { sized = false; redraw(); }).observe(canvas.parentElement);
  }

  // The testable address: ?world=NAME&ticks=N&set=NAME=VALUE...&lite=1&seed=S runs N ticks
  // as the batch runner does and shows the trace line of the last one. Its values are taken
  // as the batch runner takes them: N and S whole decimal digits (N at most MAX_TICKS, S at
  // most 4294967295), each setting NAME=VALUE with VALUE in its range; lite is 1 or 0, or
  // true or false. Anything else is refused with a message and no trace line.
  function addressError(text) { return new Error(text); }
  function wholeNumber(name, text, max) {
    if (!/^[0-9]+$/.test(text) || Number(text) > max) throw addressError(T.mustBe(name, "0.." + max, text));
    return Number(text);
  }
  function single(name, fallback) {
    var all = params.getAll(name);
    if (all.length > 1) throw addressError(T.twice + ": " + name);
    return all.length ? all[0] : fallback;
  }
  function readAddress() {
    var address = {
      world: single("world", SotrilkaDefaultWorld),
      ticks: params.has("ticks") ? wholeNumber("ticks", single("ticks", ""), MAX_TICKS) : -1,
      seed: wholeNumber("seed", single("seed", "0"), 4294967295),
    };
    var lite = single("lite", "0");
    if (lite === "1" || lite === "true") address.lite = true;
    else if (lite === "0" || lite === "false") address.lite = false;
    else throw addressError(T.liteValues(lite));
    if (address.ticks < 0) throw addressError(T.needsTicks);
    address.sets = params.getAll("set").map(function (s) {
      var eq = s.indexOf("=");
      if (eq < 0) throw addressError(T.setShape + " '" + s + "'");
      var name = s.slice(0, eq), text = s.slice(eq + 1);
      var i = SETTINGS.findIndex(function (x) { return x.name === name; });
      if (i < 0) throw addressError(T.badSetting + ": " + name);
      var x = SETTINGS[i];
      if (!/^[0-9]+$/.test(text) || Number(text) < x.min || Number(text) > x.max)
        throw addressError(T.mustBe(name, x.min + ".." + x.max, text));
      return [i, Number(text)];
    });
    return address;
  }

  // Runs `ticks` ticks in slices of about RUN_SLICE_MS, yielding to the browser between
  // them, so that the page stays live, its controls work and it shows how far the run is;
  // the chart takes HISTORY samples spread over the run. Counts are doubles (exact up to
  // MAX_TICKS); no call runs more than 2^31 - 1 ticks. Resolves to whether the run went to
  // its end: a control that changes the simulation ends it before.
  function runTicks(ticks) {
    var bar = $("progress"), shown = $("progress-text");
    var piece = Math.max(1, Math.ceil(ticks / HISTORY));
    var done = 0, nextSample = Math.min(piece, ticks), lastPaint = 0;
    var run = addressRun = { ended: false };
    var began = performance.now();
    sample();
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
        if (done >= ticks) {
          // How long the run took, for measuring the page's speed against the batch runner's.
          window.sotrilkaAddressRun = { ticks: ticks, ms: performance.now() - began };
          addressRun = null;
          redraw();
          $("run-progress").hidden = true;
          resolve(true);
          return false;
        }
        var now = performance.now();
        if (now - lastPaint > 250) {
          lastPaint = now;
          redraw();
          bar.max = ticks;
          bar.value = done;
          shown.textContent = done + " / " + ticks;
          $("run-progress").hidden = false;
        }
        return true;
      }
      post();
    });
  }

  // The page as it shows a world: its controls wired, the first frame drawn and the frames
  // going. Once.
  var live = false;
  function goLive() {
    if (live || !_web_width()) return;
    live = true;
    wire();
    updateRunButtons();
    sizeCanvas(); fitView(); paint(); sample(); drawChart();
    wantFrame();
  }

  function runAddress() {
    var address = readAddress();
    return worldBlob(address.world).then(decodePicture).then(function (picture) {
      stage(picture);
      _web_clear_start_settings();
      address.sets.forEach(function (s) { settings[s[0]] = s[1]; _web_add_start_setting(s[0], s[1]); });
      _web_start(address.lite ? 1 : 0, address.seed, 0);
      $("ants-only").checked = address.lite;
      document.querySelectorAll("#settings-rows input").forEach(function (input, i) {
        input.value = String(settings[i]);
        input.previousElementSibling.textContent = settings[i] + (SETTINGS[i].unit || "");
      });
      goLive();
      showWorldName(address.world);
      return shown().then(function () { return runTicks(address.ticks); });
    }).then(function (whole) {
      if (!whole) return;
      window.sotrilkaTicksRun = address.ticks;
      // The batch runner writes a line a tick: none for no ticks.
      $("trace").textContent = address.ticks > 0 ? UTF8ToString(_web_trace_line(_web_ticks_run())) : "";
      // The world stays as the run left it until Start.
      _web_set_running(0);
      updateRunButtons();
      redraw();
    });
  }

  // Resolves once the page as it stands has been drawn (the frame after the next one), or
  // after 200 ms where the page gets no frames (a tab in the background): an address run
  // begins after the page has shown its world, not among the work of its loading.
  function shown() {
    return new Promise(function (resolve) {
      var done = false;
      function once() { if (!done) { done = true; resolve(); } }
      requestAnimationFrame(function () { requestAnimationFrame(once); });
      setTimeout(once, 200);
    });
  }

  function startPage() {
    return worldBlob(SotrilkaDefaultWorld).then(decodePicture).then(function (picture) {
      stage(picture);
      _web_clear_start_settings();
      _web_start(0, 0, 1);
      showWorldName(SotrilkaDefaultWorld);
    });
  }

  Module.onRuntimeInitialized = function () {
    canvas = $("canvas");
    ctx = canvas.getContext("2d");
    readSettings();
    settings = SETTINGS.map(function (s) { return s.def; });
    buildPage();
    // A refused address leaves the trace empty, says why and shows the default world.
    var address = ["ticks", "world", "set", "seed", "lite"].some(function (k) { return params.has(k); });
    var begin = address ? Promise.resolve().then(runAddress).catch(function (e) {
      $("run-progress").hidden = true;
      $("trace").textContent = "";
      showMessage(e.message + ".");
      history = [];
      if (!live) return startPage();
    }) : startPage().then(restartTimer);
    begin.catch(function (e) {
      showMessage(e.message + ".");
    }).then(function () {
      goLive();
      document.body.dataset.ready = "1";
    });
  };
})();
