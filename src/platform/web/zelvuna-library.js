// The browser's side of the web providers (FetchHttp, WebDevice, SealedWebStore, WebClipboard,
// PersistedFileSystem). Functions are called from C++ by these names; what they keep lives on the
// module instance, so two instances on one page never share state.
mergeInto(LibraryManager.library, {
  $zelvunaString__deps: ['malloc'],
  $zelvunaString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  },

  zelvuna_language__deps: ['$zelvunaString'],
  zelvuna_language: function() {
    var tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return zelvunaString(String(tag));
  },
  zelvuna_online: function() { return navigator.onLine === false ? 0 : 1; },
  zelvuna_open_tab: function(url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    if (w) w.opener = null;
  },
  zelvuna_keep_screen_on: function(on) {
    if (!navigator.wakeLock) return;
    if (on && !Module.zelvunaWakeLock) {
      navigator.wakeLock.request('screen').then(function(l) { Module.zelvunaWakeLock = l; }, function() {});
    } else if (!on && Module.zelvunaWakeLock) {
      Module.zelvunaWakeLock.release();
      Module.zelvunaWakeLock = null;
    }
  },

  zelvuna_clipboard_write: function(text) {
    if (!navigator.clipboard || !window.isSecureContext) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) { console.warn('clipboard: ' + e); });
    return 1;
  },

  // The address of a file of the site (`path` below its root): the page's hashed name of it, else
  // the path itself.
  zelvuna_locate_file__deps: ['$zelvunaString'],
  zelvuna_locate_file: function(path) {
    var p = UTF8ToString(path);
    return zelvunaString(String(Module.locateFile ? Module.locateFile(p, typeof scriptDirectory == 'string' ? scriptDirectory : '') : p));
  },

  zelvuna_data_changed: function(path, also) {
    var paths = [UTF8ToString(path)];
    if (also) paths.push(UTF8ToString(also));
    Module.zelvunaData.store(paths);
  },
  // SDL's own browser code calls these; Emscripten adds them only for its downloaded SDL port.
  zelvuna_open_player_data__deps: ['$autoResumeAudioContext', '$dynCall'],
  zelvuna_open_player_data: function(path, ready) { Module.zelvunaOpenPlayerData(UTF8ToString(path), ready, 0); },

  zelvuna_secrets_unsealed__deps: ['$zelvunaString'],
  zelvuna_secrets_unsealed: function() {
    var s = Module.zelvunaSecrets;
    return s ? zelvunaString(JSON.stringify(s)) : 0;
  },
  zelvuna_secrets_seal: function(json) { Module.zelvunaSealSecrets(JSON.parse(UTF8ToString(json))); },

  // Transfers: a table of clients, each with its requests in flight and its finished answers.
  zelvuna_fetch_open: function(owner) {
    var t = Module.zelvunaFetch || (Module.zelvunaFetch = {next: 1, clients: {}});
    var handle = t.next++;
    t.clients[handle] = {owner: owner, inFlight: {}, done: []};
    return handle;
  },
  zelvuna_fetch_close: function(handle) {
    var c = Module.zelvunaFetch.clients[handle];
    for (var id in c.inFlight) c.inFlight[id].abort();
    delete Module.zelvunaFetch.clients[handle];
  },
  zelvuna_fetch_send: function(handle, id, url, method, headers, body, bodyLength, timeoutMs, maxBytes) {
    var c = Module.zelvunaFetch.clients[handle];
    var init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), credentials: 'omit'};
    if (init.method === 'POST') init.body = HEAPU8.slice(body, body + bodyLength);
    var abort = new AbortController();
    init.signal = abort.signal;
    c.inFlight[id] = abort;
    var timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    var finish = function(result) {
      clearTimeout(timer);
      if (!(id in c.inFlight)) return;
      delete c.inFlight[id];
      result.id = id;
      c.done.push(result);
    };
    fetch(UTF8ToString(url), init).then(function(response) {
      return response.arrayBuffer().then(function(bytes) {
        if (bytes.byteLength > maxBytes) {
          finish({ok: false, status: response.status, body: null, error: 'answer larger than ' + maxBytes + ' bytes'});
          return;
        }
        finish({ok: response.ok, status: response.status, body: new Uint8Array(bytes),
                error: response.ok ? '' : 'HTTP status ' + response.status});
      });
    }).catch(function(e) {
      finish({ok: false, status: 0, body: null,
              error: abort.signal.aborted ? 'no answer within ' + (timeoutMs / 1000) + ' s' : String(e && e.message || e)});
    });
  },
  zelvuna_fetch_cancel: function(handle, id) {
    var c = Module.zelvunaFetch.clients[handle];
    if (c && c.inFlight[id]) {
      c.inFlight[id].abort();
      delete c.inFlight[id];
    }
  },
  zelvuna_fetch_poll__deps: ['$zelvunaString', 'malloc', 'free', 'zelvuna_fetch_done'],
  zelvuna_fetch_poll: function(handle) {
    var c = Module.zelvunaFetch.clients[handle];
    while (c && c.done.length) {
      var r = c.done.shift();
      var length = r.body ? r.body.length : 0;
      var body = length ? _malloc(length) : 0;
      if (length) HEAPU8.set(r.body, body);
      var error = zelvunaString(r.error || '');
      _zelvuna_fetch_done(c.owner, r.id, r.ok ? 1 : 0, r.status, body, length, error);
      if (body) _free(body);
      _free(error);
    }
  },

  // A scripted session's request, carried out at once (BlockingHttp).
  zelvuna_request_now__deps: ['$zelvunaString', 'malloc'],
  zelvuna_request_now: function(url, method, headers, body, bodyLength, maxBytes, answerBody, answerLength) {
    var answer = {ok: false, status: 0, error: ''};
    try {
      var xhr = new XMLHttpRequest();
      xhr.open(UTF8ToString(method), UTF8ToString(url), false);
      // Bytes as they came: one character a byte.
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      var h = JSON.parse(UTF8ToString(headers));
      for (var name in h) xhr.setRequestHeader(name, h[name]);
      xhr.send(UTF8ToString(method) === 'POST' ? HEAPU8.slice(body, body + bodyLength) : null);
      answer.status = xhr.status;
      var text = xhr.responseText || '';
      if (text.length > maxBytes) {
        answer.error = 'answer larger than ' + maxBytes + ' bytes';
      } else {
        answer.ok = xhr.status >= 200 && xhr.status < 300;
        if (!answer.ok) answer.error = 'HTTP status ' + xhr.status;
        if (text.length) {
          var p = _malloc(text.length);
          for (var i = 0; i < text.length; ++i) HEAPU8[p + i] = text.charCodeAt(i) & 0xff;
          HEAP32[answerBody >> 2] = p;
          HEAP32[answerLength >> 2] = text.length;
        }
      }
    } catch (e) {
      answer.error = String(e && e.message || e);
    }
    return zelvunaString(JSON.stringify(answer));
  },

  // The share sheet (WebShareSheet): one share at a time, its answer taken once.
  zelvuna_share_available: function() { return navigator.share && window.isSecureContext ? 1 : 0; },
  zelvuna_share: function(title, text) {
    Module.zelvunaShareResult = -1;
    var data = {text: UTF8ToString(text)};
    var t = UTF8ToString(title);
    if (t) data.title = t;
    navigator.share(data).then(function() { Module.zelvunaShareResult = 1; },
                               function() { Module.zelvunaShareResult = 0; });
  },
  zelvuna_share_result: function() {
    var r = Module.zelvunaShareResult;
    if (r === undefined || r < 0) return -1;
    Module.zelvunaShareResult = undefined;
    return r;
  },
});
