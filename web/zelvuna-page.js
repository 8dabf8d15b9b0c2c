// The page around the game: it starts the compiled game on the canvas, keeps the installed app's
// manners (one tab writes the save, back closes the top overlay, sound stops while hidden, no page
// scroll or zoom), registers the offline worker, and offers scripted sessions as window.zelvuna.run.
"use strict";

(() => {
  // Content-hashed names of the long-lived files, filled in when the site is assembled
  // ({"zelvuna.js": "zelvuna.3f2a91c0d4e5.js", ...}); a plain name stands for itself.
  const files = readFileNames();
  const hashed = (name) => files[name] || name;

  // The page's own texts, Turkish first: the game has not chosen a language when they show.
  const NOTICES = {
    https: [
      "Zelvuna güvenli bağlantı ister: bu sayfayı https:// ile açın.",
      "Zelvuna needs a secure connection: open this page over https://.",
    ],
    otherTab: [
      "Zelvuna başka bir sekmede açık. O sekme kapanınca oyun burada başlar.",
      "Zelvuna is open in another tab. It starts here when that tab closes.",
    ],
    failed: [
      "Zelvuna başlatılamadı. Sayfayı yeniden yükleyin.",
      "Zelvuna could not start. Reload the page.",
    ],
  };

  // The lock that makes one tab at a time the writer of the player's save.
  const SAVE_LOCK = "zelvuna-save";
  // A scripted page (?scripted) runs sessions only: no game, no lock, no offline worker.
  const scripted = new URLSearchParams(location.search).has("scripted");

  const audioContexts = trackAudioContexts();
  const frames = frameClock();
  let game = null;

  window.zelvuna = { run, exportSave, saveDump, frames, instance: (extra) => newInstance(extra), get game() { return game; } };

  document.addEventListener("DOMContentLoaded", () => {
    keepPageStill();
    if (scripted) return;
    if (!window.isSecureContext) {
      showNotice("https");
      return;
    }
    // The worker's download of the whole game waits for the first frame, so it never slows the start.
    frames.drawn.then(registerOfflineWorker);
    keepStorage();
    pauseSoundWhileHidden();
    startGame().catch((e) => {
      console.error("zelvuna: start failed:", e);
      showNotice("failed");
    });
  });

  function readFileNames() {
    const el = document.getElementById("zelvuna-files");
    try {
      const parsed = JSON.parse((el && el.textContent) || "{}");
      return parsed && typeof parsed === "object" ? parsed : {};
    } catch (e) {
      return {};
    }
  }

  // ---- Notices ----

  function showNotice(key) {
    const [tr, en] = NOTICES[key];
    document.getElementById("notice-tr").textContent = tr;
    document.getElementById("notice-en").textContent = en;
    document.getElementById("notice").hidden = false;
  }

  function showText(text) {
    document.getElementById("notice-tr").textContent = text;
    document.getElementById("notice-en").textContent = "";
    document.getElementById("notice").hidden = false;
  }

  // More options of the play command, set by a tool that drives the page before it loads
  // (window.zelvunaPlayArguments = ["--seed", "5"]); a player's page has none.
  function playArguments() {
    const extra = window.zelvunaPlayArguments;
    return Array.isArray(extra) ? extra.map(String) : [];
  }

  function hideNotice() {
    document.getElementById("notice").hidden = true;
  }

  // ---- Loading the compiled game ----

  let factoryPromise = null;
  let wasmPromise = null;
  let dataPromise = null;

  // createZelvuna, from the compiled script, loaded once per page.
  function loadFactory() {
    if (!factoryPromise) {
      factoryPromise = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = hashed("zelvuna.js");
        script.onload = () =>
          typeof window.createZelvuna === "function"
            ? resolve(window.createZelvuna)
            : reject(new Error("zelvuna.js defines no createZelvuna"));
        script.onerror = () => reject(new Error("zelvuna.js did not load"));
        document.head.appendChild(script);
      });
      factoryPromise.catch(() => (factoryPromise = null));
    }
    return factoryPromise;
  }

  // The game's code, compiled once per page: every scripted run instantiates it anew.
  function compiledWasm() {
    if (!wasmPromise) {
      const url = hashed("zelvuna.wasm");
      wasmPromise = WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(fetch(url))
        : fetch(url).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
      wasmPromise.catch(() => (wasmPromise = null));
    }
    return wasmPromise;
  }

  // The preloaded data package, fetched once per page when the build has one.
  function dataPackage() {
    if (!files["zelvuna.data"]) return Promise.resolve(null);
    if (!dataPromise) {
      dataPromise = fetch(hashed("zelvuna.data")).then((r) => {
        if (!r.ok) throw new Error(`zelvuna.data: HTTP ${r.status}`);
        return r.arrayBuffer();
      });
      dataPromise.catch(() => (dataPromise = null));
    }
    return dataPromise;
  }

  // A fresh instance of the game, with its files found under their hashed names. Each instance
  // unpacks its own copy of the data package; the page's game (`own`) is handed the page's copy
  // itself, which the page then lets go (fetched again from the cache should a scripted run want
  // it), so the tab holds the package once. Nothing keeps the handed-over package but the instance's
  // file system.
  async function newInstance(extra, own = false) {
    const [factory, wasm, data] = await Promise.all([loadFactory(), compiledWasm(), dataPackage()]);
    if (own) dataPromise = null;
    let held = data;
    const handOver = () => {
      const given = own ? held : held.slice(0);
      held = null;
      return given;
    };
    return factory({
      locateFile: (path) => hashed(path),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
        return {};
      },
      getPreloadedPackage: data ? handOver : undefined,
      ...extra,
    });
  }

  // ---- The game ----

  async function startGame() {
    await holdSaveLock(() => showNotice("otherTab"));
    hideNotice();
    const canvas = document.getElementById("canvas");
    canvas.addEventListener("pointerdown", () => canvas.focus());
    game = await newInstance({
      canvas,
      print: logAfterFrame(console.log),
      printErr: logAfterFrame(console.warn),
      preMainLoop: frames.begin,
      postMainLoop: frames.end,
      // The game's own word while another tab holds its data ("" once it starts here).
      zelvunaStatus: (text) => (text ? showText(text) : hideNotice()),
    }, true);
    closeOverlayOnBack(canvas);
    game.callMain(["play", "--server", location.origin, ...playArguments()]);
    canvas.focus();
  }

  // The game's log lines reach the console just after the frame that wrote them, in their order: a
  // console line now and then takes milliseconds, and is no part of drawing the frame.
  const logQueue = [];
  function logAfterFrame(write) {
    return (line) => {
      if (logQueue.push([write, line]) === 1) setTimeout(writeLog, 0);
    };
  }
  function writeLog() {
    for (const [write, line] of logQueue.splice(0)) write.call(console, line);
  }

  // Resolves once this tab holds the save's lock, which it keeps for its life; a second tab waits
  // (calling onWait) until the first closes, so two tabs never write the same save.
  function holdSaveLock(onWait) {
    if (!navigator.locks) return Promise.resolve();
    const holdForever = () => new Promise(() => {});
    return new Promise((resolve, reject) => {
      navigator.locks
        .request(SAVE_LOCK, { ifAvailable: true }, (lock) => {
          if (lock) {
            resolve();
            return holdForever();
          }
          onWait();
          return navigator.locks.request(SAVE_LOCK, () => {
            resolve();
            return holdForever();
          });
        })
        .catch(reject);
    });
  }

  // Times the game's frames: the first one drawn is marked for the page's timeline
  // ("zelvuna-first-frame"), and while `record` is on every frame's length (ms) is kept.
  function frameClock() {
    let started = 0;
    let drawn = null;
    const clock = {
      drawn: new Promise((resolve) => (drawn = resolve)),
      first: null,
      record: false,
      lengths: [],
      begin() {
        started = performance.now();
      },
      end() {
        const now = performance.now();
        if (clock.first === null) {
          clock.first = now;
          performance.mark("zelvuna-first-frame");
          drawn();
        }
        if (clock.record) clock.lengths.push(now - started);
      },
    };
    return clock;
  }

  // ---- The installed app's manners ----

  // A history entry of our own: the back gesture pops it, and the game gets Escape, which closes
  // its top overlay; the entry is put back for the next time.
  function closeOverlayOnBack(canvas) {
    history.pushState({ zelvuna: "back" }, "");
    window.addEventListener("popstate", () => {
      pressEscape(canvas);
      history.pushState({ zelvuna: "back" }, "");
    });
  }

  function pressEscape(target) {
    for (const type of ["keydown", "keyup"]) {
      const init = { key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true, cancelable: true };
      target.dispatchEvent(new KeyboardEvent(type, init));
    }
  }

  // Every audio context the game makes is suspended while the page is hidden (music and sounds
  // stop) and resumed when it shows again.
  function trackAudioContexts() {
    const made = [];
    for (const name of ["AudioContext", "webkitAudioContext"]) {
      const Original = window[name];
      if (typeof Original !== "function") continue;
      window[name] = class extends Original {
        constructor(...args) {
          super(...args);
          made.push(this);
        }
      };
    }
    return made;
  }

  function pauseSoundWhileHidden() {
    const suspended = new Set();
    document.addEventListener("visibilitychange", () => {
      for (const ctx of audioContexts) {
        if (document.hidden && ctx.state === "running") {
          suspended.add(ctx);
          ctx.suspend().catch(() => {});
        } else if (!document.hidden && suspended.delete(ctx)) {
          ctx.resume().catch(() => {});
        }
      }
    });
  }

  // No page scroll, pull-to-refresh, pinch or double-tap zoom, long-press menu or selection.
  function keepPageStill() {
    const stop = (e) => e.preventDefault();
    document.addEventListener("touchmove", stop, { passive: false });
    document.addEventListener("gesturestart", stop, { passive: false });
    document.addEventListener("dblclick", stop, { passive: false });
    document.addEventListener("contextmenu", stop);
    document.addEventListener("selectstart", stop);
    document.addEventListener("wheel", (e) => e.ctrlKey && e.preventDefault(), { passive: false });
  }

  function registerOfflineWorker() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js", { scope: "./" }).catch((e) => {
      console.warn("zelvuna: offline worker not registered:", e);
    });
  }

  // Asks the browser not to evict the save under storage pressure.
  function keepStorage() {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }

  // ---- Scripted sessions ----

  // Runs a scripted session on a fresh instance: the same steps and options as
  // `zelvuna play --headless --script`, resolving to {code, stdout, stderr, screenshots}.
  async function run(text, options = {}) {
    const out = [];
    const err = [];
    const instance = await newInstance({
      canvas: document.createElement("canvas"),
      noInitialRun: true,
      print: (line) => out.push(line),
      printErr: (line) => err.push(line),
    });
    makeScreenshotFolders(instance, String(text));
    const result = (await instance.zelvunaRun(String(text), runOptions(options))) || {};
    return {
      code: Number.isInteger(result.code) ? result.code : 1,
      stdout: typeof result.stdout === "string" ? result.stdout : joinLines(out),
      stderr: typeof result.stderr === "string" ? result.stderr : joinLines(err),
      screenshots: screenshotUrls(result.screenshots),
    };
  }

  // The folders the script's screenshots go to, inside the instance: the native program writes into
  // folders of the machine that exist, and the wrapper writes the pictures out there.
  function makeScreenshotFolders(instance, text) {
    if (!instance.FS) return;
    for (const line of text.split("\n")) {
      const words = line.trim().split(/\s+/);
      if (words[0] !== "screenshot" || words.length < 2 || words[1].startsWith("#")) continue;
      const slash = words[1].lastIndexOf("/");
      if (slash <= 0) continue;
      try {
        instance.FS.mkdirTree(words[1].slice(0, slash));
      } catch (e) {
        // a folder that cannot be made leaves the step to fail as it would natively
      }
    }
  }

  function runOptions(options) {
    const o = { ...(options || {}) };
    if (Array.isArray(o.screen)) o.screen = o.screen.map(Number);
    return o;
  }

  function joinLines(lines) {
    return lines.length ? lines.join("\n") + "\n" : "";
  }

  // Screenshots as data URLs, whether the game hands them over as bytes or as URLs already.
  function screenshotUrls(shots) {
    const urls = {};
    if (!shots || typeof shots !== "object") return urls;
    for (const [file, value] of Object.entries(shots)) {
      if (typeof value === "string") urls[file] = value.startsWith("data:") ? value : `data:image/png;base64,${value}`;
      else if (value instanceof Uint8Array || value instanceof ArrayBuffer) urls[file] = pngUrl(new Uint8Array(value));
    }
    return urls;
  }

  function pngUrl(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return `data:image/png;base64,${btoa(binary)}`;
  }

  // ---- The save, as a file ----

  // The running game's save as JSON, as `zelvuna save dump` prints it (counters in their stored
  // form), read by a fresh instance of the program; null before there is a save.
  async function saveDump() {
    if (!game || typeof game.zelvunaExportSave !== "function") throw new Error("the game is not running");
    const bytes = await game.zelvunaExportSave();
    if (!bytes) return null;
    const out = [];
    const err = [];
    const tool = await newInstance({
      canvas: document.createElement("canvas"),
      noInitialRun: true,
      print: (line) => out.push(line),
      printErr: (line) => err.push(line),
    });
    tool.FS.writeFile("/zlvveri.json", bytes);
    const code = tool.callMain(["save", "dump", "/zlvveri.json"]);
    if (code !== 0) throw new Error(`save dump: ${err.join(" ")}`);
    return JSON.parse(out.join("\n"));
  }

  // Downloads the player's save file (zlvveri.json) from the running game.
  async function exportSave() {
    if (!game || typeof game.zelvunaExportSave !== "function") throw new Error("the game is not running");
    const bytes = await game.zelvunaExportSave();
    if (!bytes) throw new Error("there is no save yet");
    const blob = new Blob([bytes], { type: "application/octet-stream" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "zlvveri.json";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return bytes.length;
  }
})();
