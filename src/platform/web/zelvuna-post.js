// The page-facing side of the web build, run inside each module instance: the data folder on
// IndexedDB, the one-tab lock, the sealed secrets, sound that follows the page, the save export and
// scripted sessions (Module.zelvunaRun). docs/web.md describes what the page may call.

// ---- The data folder ----

// A folder mounted on IndexedDB (its database is named after the folder, in IDBFS's own format):
// read in once. The player's folder is then written file by file as the game changes it (store);
// a scripted session's folder is written out whole when the session ends (changed).
function ZelvunaFolder(path) {
  this.path = path;
  this.running = false;
  this.again = false;
  this.storing = 0;
}
ZelvunaFolder.prototype.open = function() {
  var folder = this;
  FS.mkdirTree(folder.path);
  FS.mount(IDBFS, {}, folder.path);
  return new Promise(function(resolve) {
    FS.syncfs(true, function(error) {
      if (error) console.warn('zelvuna: ' + folder.path + ' could not be read from storage: ' + error);
      resolve();
    });
  });
};
// Writes out the whole folder: IDBFS lists the database, then writes what differs in one transaction.
ZelvunaFolder.prototype.changed = function() {
  var folder = this;
  if (folder.running) {
    folder.again = true;
    return;
  }
  folder.running = true;
  FS.syncfs(false, function(error) {
    if (error) console.warn('zelvuna: the data could not be stored: ' + error);
    folder.running = false;
    if (folder.again) {
      folder.again = false;
      folder.changed();
    }
  });
};
// Makes the database hold what the folder holds at `paths` now (the file, or its absence), in one
// transaction asked for before this returns. A page hidden and reloaded or closed right after a
// change has its write already on its way: a whole-folder write-out first reads the database's
// list, and one that waits for the one before it, is lost with the page. Transactions on one store
// run in the order they were made, so the last change lands last; each file is whole in its
// transaction, and a move (a file kept aside) is its removal and its new place at once.
ZelvunaFolder.prototype.store = function(paths) {
  var folder = this;
  var db = IDBFS.dbs[folder.path];
  var inside = paths.map(function(p) { return PATH_FS.resolve(p); }).filter(function(p) {
    return p.indexOf(folder.path + '/') === 0;
  });
  if (!inside.length) return;
  if (!db) return folder.changed();
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var files = tx.objectStore(IDBFS.DB_STORE_NAME);
    inside.forEach(function(path) { zelvunaStoreEntry(files, folder.path, path); });
  } catch (e) {
    console.warn('zelvuna: the data could not be stored (' + e + '); writing the whole folder');
    if (tx) tx.abort();
    return folder.changed();
  }
  folder.storing++;
  tx.oncomplete = function() { folder.storing--; };
  tx.onerror = function(e) { e.preventDefault(); };
  tx.onabort = function() {
    folder.storing--;
    console.warn('zelvuna: the data could not be stored: ' + tx.error + '; writing the whole folder');
    folder.changed();
  };
  if (tx.commit) tx.commit();
};
// Resolves once written out (the page calls it before it goes away; a hidden page may never come back).
ZelvunaFolder.prototype.flush = function() {
  var folder = this;
  return new Promise(function(resolve) {
    var wait = function() { folder.running || folder.storing ? setTimeout(wait, 10) : resolve(); };
    wait();
  });
};

// The entry IDBFS keeps for `path` (below the folder `root`), with the folders between them, or its
// removal when the file is gone.
function zelvunaStoreEntry(files, root, path) {
  var stat = null;
  try { stat = FS.stat(path); } catch (e) {}
  if (!stat || !FS.isFile(stat.mode)) {
    files.delete(path);
    return;
  }
  for (var dir = PATH.dirname(path); dir.length > root.length; dir = PATH.dirname(dir)) {
    var d = FS.stat(dir);
    files.put({timestamp: d.mtime, mode: d.mode}, dir);
  }
  files.put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, path);
}

Module.zelvunaData = {changed: function() {}, store: function() {}};

// One tab at a time writes the player's save: a second one waits for the first to close, and says so.
function zelvunaTakeDataLock(name) {
  if (!navigator.locks) return Promise.resolve();
  return new Promise(function(granted) {
    var hold = function() { granted(); return new Promise(function() {}); };
    navigator.locks.request(name, {ifAvailable: true}, function(lock) {
      if (lock) return hold();
      var message = 'Zelvuna is open in another tab: it starts here when that one is closed.';
      if (Module.zelvunaStatus) Module.zelvunaStatus(message); else console.warn('zelvuna: ' + message);
      navigator.locks.request(name, function() {
        if (Module.zelvunaStatus) Module.zelvunaStatus('');
        return hold();
      });
    });
  });
}

// ---- Sealed secrets ----

// The non-extractable AES-GCM key and the sealed secrets, in a database of their own.
var zelvunaKeyDatabase = 'zelvuna-keys';

function zelvunaKeyStore(mode, work) {
  return new Promise(function(resolve, reject) {
    var open = indexedDB.open(zelvunaKeyDatabase, 1);
    open.onupgradeneeded = function() { open.result.createObjectStore('k'); };
    open.onerror = function() { reject(open.error); };
    open.onsuccess = function() {
      var db = open.result;
      var tx = db.transaction('k', mode);
      var result;
      Promise.resolve(work(tx.objectStore('k'))).then(function(r) { result = r; });
      tx.oncomplete = function() { db.close(); resolve(result); };
      tx.onerror = tx.onabort = function() { db.close(); reject(tx.error); };
    };
  });
}

function zelvunaRequest(request) {
  return new Promise(function(resolve, reject) {
    request.onsuccess = function() { resolve(request.result); };
    request.onerror = function() { reject(request.error); };
  });
}

function zelvunaSecretKey() {
  return zelvunaKeyStore('readonly', function(store) { return zelvunaRequest(store.get('key')); }).then(function(key) {
    if (key) return key;
    return crypto.subtle.generateKey({name: 'AES-GCM', length: 256}, false, ['encrypt', 'decrypt']).then(function(made) {
      return zelvunaKeyStore('readwrite', function(store) { store.put(made, 'key'); }).then(function() { return made; });
    });
  });
}

function zelvunaUnsealSecrets() {
  if (!window.crypto || !crypto.subtle || !window.indexedDB) return Promise.resolve(null);
  return zelvunaKeyStore('readonly', function(store) { return zelvunaRequest(store.get('sealed')); }).then(function(sealed) {
    if (!sealed) return null;
    return zelvunaSecretKey().then(function(key) {
      return crypto.subtle.decrypt({name: 'AES-GCM', iv: sealed.iv}, key, sealed.data);
    }).then(function(plain) { return JSON.parse(new TextDecoder().decode(plain)); });
  }).catch(function(e) {
    console.warn('zelvuna: the sealed secrets could not be opened: ' + e);
    return null;
  });
}

var zelvunaSealing = Promise.resolve();
Module.zelvunaSealSecrets = function(secrets) {
  // In order: a later change never lands before an earlier one.
  zelvunaSealing = zelvunaSealing.then(function() {
    if (!window.crypto || !crypto.subtle) throw new Error('no Web Crypto (it needs https or localhost)');
    var iv = crypto.getRandomValues(new Uint8Array(12));
    return zelvunaSecretKey().then(function(key) {
      return crypto.subtle.encrypt({name: 'AES-GCM', iv: iv}, key, new TextEncoder().encode(JSON.stringify(secrets)));
    }).then(function(data) {
      return zelvunaKeyStore('readwrite', function(store) { store.put({iv: iv, data: data}, 'sealed'); });
    });
  }).catch(function(e) { console.warn('zelvuna: the secrets could not be sealed: ' + e); });
};

// ---- Sound ----

// Browsers start sound only after a touch or a key; music pauses while the page is hidden.
function zelvunaFollowPage() {
  var context = function() { return Module.SDL2 && Module.SDL2.audioContext; };
  var resume = function() {
    var c = context();
    if (c && c.state === 'suspended' && !document.hidden) c.resume();
  };
  ['pointerdown', 'touchend', 'keydown'].forEach(function(kind) { document.addEventListener(kind, resume, true); });
  document.addEventListener('visibilitychange', function() {
    var c = context();
    if (!c) return;
    if (document.hidden) c.suspend(); else resume();
  });
}

// ---- The canvas ----

// Touches on the game are the game's: no scrolling, zooming, text selection or long-press menu.
function zelvunaHoldTheCanvas() {
  var canvas = Module.canvas;
  if (!canvas) return;
  canvas.style.touchAction = 'none';
  canvas.style.userSelect = 'none';
  canvas.style.webkitUserSelect = 'none';
  canvas.style.webkitTouchCallout = 'none';
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
}

// The back gesture of an installed app (its own window, no address bar) closes the topmost overlay
// as Escape does: an entry of our own in the page's history catches it. In a browser tab back
// leaves the page as everywhere else.
function zelvunaCatchBack() {
  if (!window.matchMedia || !matchMedia('(display-mode: standalone)').matches) return;
  history.pushState({zelvuna: true}, '');
  window.addEventListener('popstate', function() {
    Module.ccall('zelvuna_back');
    history.pushState({zelvuna: true}, '');
  });
}

// ---- The window's start ----

// Called by the play command before the game is made: the data folder read in, the secrets
// unsealed; then the game starts (`ready`, a C function with its argument).
Module.zelvunaOpenPlayerData = function(path, ready, argument) {
  var folder = new ZelvunaFolder(path);
  // Sealed secrets, the one-tab lock, the clipboard and sharing need a secure page; the game still runs.
  if (!window.isSecureContext && Module.zelvunaStatus)
    Module.zelvunaStatus('Zelvuna needs a secure connection (https) to keep your password and share.');
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
  zelvunaTakeDataLock('zelvuna-data:' + path).then(function() {
    return folder.open();
  }).then(function() {
    Module.zelvunaData = folder;
    return zelvunaUnsealSecrets();
  }).then(function(secrets) {
    Module.zelvunaSecrets = secrets;
    zelvunaFollowPage();
    zelvunaHoldTheCanvas();
    zelvunaCatchBack();
    // Hidden (another app, the screen off) or going away (a reload, a closed tab; some browsers
    // skip the first then): the record is written, as when the app is closed.
    document.addEventListener('visibilitychange', function() { if (document.hidden) Module.ccall('zelvuna_page_hidden'); });
    window.addEventListener('pagehide', function() { Module.ccall('zelvuna_page_hidden'); });
    Module.ccall('zelvuna_call', null, ['number', 'number'], [ready, argument]);
  }).catch(function(e) { console.error('zelvuna: the game could not start: ' + (e && e.stack || e)); });
};

// The save file's bytes as the game wrote them last (null before there is one), for `zelvuna save dump`.
Module.zelvunaExportSave = function(path) {
  var file = (path || '/data') + '/zlvveri.json';
  try { return FS.readFile(file); } catch (e) { return null; }
};

// ---- Scripted sessions ----

// Runs one scripted session in this module instance, as `zelvuna play --headless --script` does, and
// resolves to {code, stdout, stderr, screenshots}. `options`: seed, now, screen [w, h], offline, server,
// boardPrefix, data (a data folder of its own, kept in IndexedDB; without it a throwaway one in memory).
// The player's own data folder is never touched.
Module.zelvunaRun = function(text, options) {
  options = options || {};
  var stdout = [], stderr = [];
  out = function(line) { stdout.push(line + '\n'); };
  err = function(line) { stderr.push(line + '\n'); };
  var folder = null;
  var dir;
  if (options.data !== undefined && options.data !== null) {
    dir = '/sessions/' + encodeURIComponent(String(options.data));
    folder = new ZelvunaFolder(dir);
  } else {
    dir = '/session-data';
    FS.mkdirTree(dir);
  }
  return (folder ? folder.open() : Promise.resolve()).then(function() {
    FS.mkdirTree('/session');
    FS.writeFile('/session/script.txt', String(text));
    FS.chdir('/session');
    var code = Module.callMain(zelvunaSessionArguments(dir, options));
    zelvunaFlushOutput(stdout, stderr);
    var screenshots = zelvunaScreenshots(String(text));
    if (!folder) return {code: code, stdout: stdout.join(''), stderr: stderr.join(''), screenshots: screenshots};
    folder.changed();
    return folder.flush().then(function() {
      return {code: code, stdout: stdout.join(''), stderr: stderr.join(''), screenshots: screenshots};
    });
  });
};

function zelvunaSessionArguments(dir, o) {
  var args = ['play', '--headless', '--data-dir', dir, '--script', '/session/script.txt'];
  if (o.seed !== undefined && o.seed !== null) args.push('--seed', String(o.seed));
  if (o.now) args.push('--now', String(o.now));
  if (o.screen) args.push('--screen', String(o.screen[0]), String(o.screen[1]));
  if (o.offline) args.push('--offline');
  if (o.server) args.push('--server', String(o.server));
  if (o.boardPrefix) args.push('--board-prefix', String(o.boardPrefix));
  return args;
}

// What the program left in its buffers, and a last line without its newline.
function zelvunaFlushOutput(stdout, stderr) {
  _fflush(0);
  [[1, stdout], [2, stderr]].forEach(function(pair) {
    var stream = FS.streams[pair[0]];
    if (!stream || !stream.tty || !stream.tty.output || !stream.tty.output.length) return;
    pair[1].push(UTF8ArrayToString(stream.tty.output, 0));
    stream.tty.output = [];
  });
}

// The pictures the script's `screenshot FILE` steps wrote, as data: addresses by FILE.
function zelvunaScreenshots(text) {
  var shots = {};
  text.split('\n').forEach(function(line) {
    var words = line.trim().split(/\s+/);
    if (words[0] !== 'screenshot' || words.length < 2 || words[1].charAt(0) === '#') return;
    var name = words[1];
    try {
      var bytes = FS.readFile(name);
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      shots[name] = 'data:image/png;base64,' + btoa(binary);
    } catch (e) {}
  });
  return shots;
}
