// Runs before the game's main in the page (linked in as the module's prelude). It hands the game its
// canvas and options, mounts the save folder on IndexedDB and reads it back before main starts, and
// turns the page's own events into calls the game's web backend handles.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);

  // Options from the address, numbers only: ?seed=N seeds the game (reproducible runs for tests and
  // shared bugs), ?frame=N steps at the game's fixed frame time and holds still after frame N.
  var args = [];
  [['seed', '--seed'], ['frame', '--frames']].forEach(function (p) {
    var v = params.get(p[0]);
    if (v !== null && /^[0-9]{1,19}$/.test(v)) args.push(p[1], v);
  });
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');

  // Where the desktop build saves (under HOME, which is /home/web_user in the page).
  var saveFolder = '/home/web_user/.local/share/trundlo';
  Module.trundloSaveFolder = saveFolder;
  Module.trundloSaves = { written: 0, failed: 0, busy: false, again: false, loaded: false };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('trundlo-saves');
    oneTabAtATime(function () {
      FS.mkdirTree(saveFolder);
      FS.mount(IDBFS, {}, saveFolder);
      FS.syncfs(true, function (err) {
        if (err) console.error('saves: cannot read the browser storage (' + err + '); starting afresh');
        Module.trundloSaves.loaded = !err;
        writtenSignature = saveSignature();
        removeRunDependency('trundlo-saves');
      });
    });
  });

  // One game at a time on the save: every tab has a file system of its own, so the folder's lock file
  // keeps nothing from another tab, and two tabs would each write their own save over the other's. The
  // browser's lock across tabs does: the save is read, and the game starts, once no other tab holds it.
  // An address that is not a secure context has no such lock: the game plays on without one, as on a
  // file system without locks.
  Module.trundloWaitingForTab = false;
  function oneTabAtATime(start) {
    if (!(navigator.locks && navigator.locks.request)) {
      console.log('saves: this address has no lock across tabs; playing on without one');
      start();
      return;
    }
    var status = document.getElementById('status');
    var waiting = setTimeout(function () {  // a reload's own previous page lets go at once
      Module.trundloWaitingForTab = true;
      if (status) status.textContent = 'The game is open in another tab. It starts here when that tab is closed.';
    }, 1000);
    navigator.locks.request('trundlo-save', function () {
      clearTimeout(waiting);
      Module.trundloWaitingForTab = false;
      if (status) status.textContent = 'Loading…';
      start();
      return new Promise(function () {});  // held for the page's life
    });
  }

  // What the save folder holds: each file's name, size and change time (milliseconds, as the in-memory
  // file system keeps them; the C library's stat has whole seconds only).
  function saveSignature() {
    try {
      var dir = FS.lookupPath(saveFolder).node;
      return Object.keys(dir.contents).sort().map(function (name) {
        var node = dir.contents[name];
        return name + ':' + (node.usedBytes || 0) + ':' + node.timestamp;
      }).join('|');
    } catch (e) {
      return '';
    }
  }

  // Writes the folder to IndexedDB when it changed since the last write (or always, forced). One write at
  // a time; a request during a write is served by one more write after it.
  var writtenSignature = null;
  Module.trundloPersist = function (force) {
    var s = Module.trundloSaves;
    var signature = saveSignature();
    if (!force && signature === writtenSignature) return;
    writtenSignature = signature;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    FS.syncfs(false, function (err) {
      s.busy = false;
      if (err) { s.failed++; console.error('saves: cannot write the browser storage (' + err + ')'); }
      else s.written++;
      if (s.again) { s.again = false; Module.trundloPersist(true); }
    });
  };

  function call(name) {
    var f = Module['_' + name];
    if (typeof f === 'function' && Module.calledRun) f();
  }

  document.addEventListener('visibilitychange', function () {
    call(document.hidden ? 'trundlo_page_hidden' : 'trundlo_page_shown');
  });
  window.addEventListener('pagehide', function () { call('trundlo_page_closing'); });

  // The browser's back gesture: one history entry of our own, taken back each time it is used.
  history.pushState({ trundlo: true }, '');
  window.addEventListener('popstate', function () {
    call('trundlo_page_back');
    history.pushState({ trundlo: true }, '');
  });

  // Browsers start sound only from a gesture: resume the game's audio on the first touch, click or key.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  // After the player quits: the last picture stays, with the message over it.
  Module.trundloShowEnd = function (message) {
    var note = document.createElement('div');
    note.id = 'ended';
    note.textContent = message;
    note.style.cssText = 'position:fixed;left:0;right:0;bottom:12%;text-align:center;color:#fff;' +
      'font:20px sans-serif;text-shadow:0 1px 3px #000;pointer-events:none';
    document.body.appendChild(note);
  };

  // The game's state line for the page and its tests (see trundlo_state in the game's web backend).
  Module.trundloState = function () {
    if (!Module.calledRun) return null;
    return JSON.parse(UTF8ToString(Module._trundlo_state()));
  };
  // Where a UI element of the game is on the page: {x, y} in CSS pixels, or null.
  Module.trundloLocate = function (name) {
    if (!Module.calledRun) return null;
    var text = Module.ccall('trundlo_locate', 'string', ['string'], [name]);
    if (!text) return null;
    var xy = text.split(' ').map(Number);
    return { x: xy[0], y: xy[1] };
  };
})();
