// The page around KORVEL: it shows the program's picture on the canvas, hands
// the pointer and the keyboard to it, sounds its speaker, and keeps its
// drawings in a store inside the browser (the program's current directory)
// that the user can fill from the computer and download from.
//
// The program runs in korvel.js/korvel.wasm. It calls the functions of
// `page` below (through the web front end, web_frontend.cpp); the page asks
// things of it only through the request handler it is given at start.
'use strict';

(function () {
  const STORE_DIR = '/drawings';
  // A recovery drawing written while the page was being left, kept here as
  // well until the next visit, in case the browser had no time to store it.
  const PENDING_RECOVERY_KEY = 'korvel-recovery-pending';
  const EVENT_MOVE = 1;
  const EVENT_BUTTON_DOWN = 2;
  const EVENT_BUTTON_UP = 3;
  const EVENT_KEY = 4;
  const MOD_CTRL = 1;
  const MOD_ALT = 2;
  const MOD_META = 4;
  // What the page may ask of the program (WebPageRequest in web_frontend.h).
  const REQUEST_LEAVE = 1;
  const REQUEST_FIND_TEXT = 2;
  const REQUEST_SCREEN = 3;
  const REQUEST_IS_PROGRAM_KEY = 4;
  const BASE_WIDTH = 640;  // every mode is shown at 4:3, as a monitor showed it
  const BASE_HEIGHT = 480;
  const TONE_GAIN = 0.06;
  const BELL_HZ = 800;
  const BELL_SECONDS = 0.15;
  const AUDIO_REST_MS = 3000;  // a silent speaker lets the audio device sleep
  const LOCK_NOTE_DELAY_MS = 500;

  const screenBox = document.getElementById('screen');
  const picture = document.getElementById('picture');
  const pointer = document.getElementById('pointer');
  const pictureContext = picture.getContext('2d');
  const pointerContext = pointer.getContext('2d');
  const noteLine = document.getElementById('note');
  const fileList = document.getElementById('files');
  const openInput = document.getElementById('open');
  const restartButton = document.getElementById('restart');

  const state = {
    events: [],             // input not yet taken by the program
    wake: null,             // ends the program's current wait
    waitingForInput: false,
    settleWaiters: [],
    request: null,          // the program's request handler, once it runs
    ended: false,
    exitCode: null,
    pending: null,          // rows of the picture still to draw
    frameRequested: false,
    arrow: {visible: false, x: 0, y: 0, sprite: null},
    arrowDrawn: null,
    status: {color: -1, text: ''},
    buttonsHeld: 0,
    storeKept: true,        // false: the browser keeps no drawings between visits
    syncing: false,
    syncAgain: false,
    syncTimer: null,
    leaveHandled: false,
    audio: null,
    tone: null,
    audioRestTimer: null,
    userActed: false,
  };

  function note(text) {
    noteLine.textContent = text;
  }

  // --- The program's wishes ----------------------------------------------------

  const immediate = new MessageChannel();
  const immediateQueue = [];
  immediate.port1.onmessage = () => {
    const run = immediateQueue.shift();
    if (run) run();
  };

  function checkSettled() {
    if (state.settleWaiters.length === 0) return;
    const idle = state.ended || (state.waitingForInput && state.events.length === 0);
    if (!idle) return;
    draw();
    for (const resolve of state.settleWaiters.splice(0)) resolve();
  }

  const page = {
    connect(handler) {
      state.request = handler;
      note('Use the mouse and the keyboard on the screen (click it first if keys do nothing).');
      screenBox.focus({preventScroll: true});
    },

    takeEvent() {
      return state.events.shift() || null;
    },

    // Lets the browser run: for ms milliseconds, or, when the program waits
    // for the user, until input comes. 0 gives the browser one turn.
    wait(ms, forInput) {
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (state.wake !== done) return;
          state.wake = null;
          state.waitingForInput = false;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        state.wake = done;
        if (forInput) {
          if (state.events.length > 0) {
            done();
            return;
          }
          state.waitingForInput = true;
          checkSettled();
        }
        if (ms <= 0) {
          immediateQueue.push(done);
          immediate.port2.postMessage(null);
        } else {
          timer = setTimeout(done, ms);
        }
      });
    },

    picture(address, width, height, top, bottom) {
      const p = state.pending;
      if (p && p.address === address && p.width === width && p.height === height) {
        p.top = Math.min(p.top, top);
        p.bottom = Math.max(p.bottom, bottom);
      } else {
        state.pending = {address, width, height, top, bottom};
      }
      requestFrame();
    },

    arrow(visible, x, y, address, width, height) {
      let sprite = null;
      if (visible) {
        const bytes = Module.HEAPU8.slice(address, address + width * height * 4);
        sprite = new ImageData(new Uint8ClampedArray(bytes.buffer), width, height);
      }
      state.arrow = {visible, x, y, sprite};
      // Over the picture the driver's arrow stands for the host pointer.
      screenBox.classList.toggle('arrow-shown', visible);
      requestFrame();
    },

    drawNow() {
      draw();
    },

    tone(hz) {
      startTone(hz);
    },

    bell() {
      const audio = audioContext();
      if (!audio) return;
      const oscillator = makeOscillator(audio, BELL_HZ);
      oscillator.start();
      oscillator.stop(audio.currentTime + BELL_SECONDS);
      restAudioLater();
    },

    status(color, text) {
      state.status = {color, text};
    },

    ended(code) {
      state.ended = true;
      state.exitCode = code;
      startTone(0);
      screenBox.classList.remove('arrow-shown');
      note('KORVEL has ended.');
      restartButton.hidden = false;
      checkSettled();
    },
  };

  // --- Picture -----------------------------------------------------------------

  function requestFrame() {
    if (state.frameRequested) return;
    state.frameRequested = true;
    requestAnimationFrame(draw);
  }

  function draw() {
    state.frameRequested = false;
    const p = state.pending;
    if (p) {
      state.pending = null;
      if (picture.width !== p.width || picture.height !== p.height) {
        picture.width = pointer.width = p.width;
        picture.height = pointer.height = p.height;
        state.arrowDrawn = null;
      }
      const rows = p.bottom - p.top + 1;
      const start = p.address + p.top * p.width * 4;
      const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, start, rows * p.width * 4);
      pictureContext.putImageData(new ImageData(bytes, p.width, rows), 0, p.top);
    }
    drawArrow();
  }

  function drawArrow() {
    const drawn = state.arrowDrawn;
    const arrow = state.arrow;
    if (drawn) {
      if (arrow.visible && drawn.x === arrow.x && drawn.y === arrow.y && drawn.sprite === arrow.sprite) {
        return;
      }
      pointerContext.clearRect(drawn.x, drawn.y, drawn.sprite.width, drawn.sprite.height);
      state.arrowDrawn = null;
    }
    if (arrow.visible && arrow.sprite) {
      pointerContext.putImageData(arrow.sprite, arrow.x, arrow.y);
      state.arrowDrawn = {x: arrow.x, y: arrow.y, sprite: arrow.sprite};
    }
  }

  // The largest whole multiple of 640 x 480 that fits, or, in a smaller
  // window, the largest 4:3 box.
  function fitScreen() {
    const room = screenBox.parentElement.getBoundingClientRect();
    const availableWidth = Math.max(room.width, 160);
    const availableHeight = Math.max(window.innerHeight - noteLine.offsetHeight - 32, 120);
    const scale = Math.floor(Math.min(availableWidth / BASE_WIDTH, availableHeight / BASE_HEIGHT));
    let width, height;
    if (scale >= 1) {
      width = BASE_WIDTH * scale;
      height = BASE_HEIGHT * scale;
    } else {
      width = Math.min(availableWidth, availableHeight * 4 / 3);
      height = width * 3 / 4;
    }
    screenBox.style.width = width + 'px';
    screenBox.style.height = height + 'px';
  }

  // --- Input -------------------------------------------------------------------

  function pushEvent(event) {
    const last = state.events[state.events.length - 1];
    // Only where the pointer got to matters between two other events.
    if (event.kind === EVENT_MOVE && last && last.kind === EVENT_MOVE) {
      state.events[state.events.length - 1] = event;
    } else {
      state.events.push(event);
    }
    if (state.wake && state.waitingForInput) state.wake();
  }

  function pointerFraction(event) {
    const box = picture.getBoundingClientRect();
    return {
      fx: (event.clientX - box.left) / box.width,
      fy: (event.clientY - box.top) / box.height,
    };
  }

  function programButton(event) {
    if (event.button === 0) return 0;
    if (event.button === 2) return 1;
    return -1;
  }

  function userActed() {
    state.userActed = true;
    if (state.audio && state.audio.state === 'suspended' && state.tone) state.audio.resume();
  }

  screenBox.addEventListener('mousedown', (event) => {
    const button = programButton(event);
    screenBox.focus({preventScroll: true});
    userActed();
    if (button < 0) return;
    event.preventDefault();
    state.buttonsHeld |= 1 << button;
    pushEvent({kind: EVENT_BUTTON_DOWN, button, ...pointerFraction(event)});
  });

  // A button pressed on the screen is followed wherever it is released, and so
  // is the pointer meanwhile (held at the picture's edge).
  window.addEventListener('mouseup', (event) => {
    const button = programButton(event);
    if (button < 0 || (state.buttonsHeld & (1 << button)) === 0) return;
    state.buttonsHeld &= ~(1 << button);
    pushEvent({kind: EVENT_BUTTON_UP, button, ...pointerFraction(event)});
  });

  window.addEventListener('mousemove', (event) => {
    if (state.buttonsHeld === 0 && !screenBox.contains(event.target)) return;
    pushEvent({kind: EVENT_MOVE, button: 0, ...pointerFraction(event)});
  });

  screenBox.addEventListener('contextmenu', (event) => event.preventDefault());

  function modifiers(event) {
    return (event.ctrlKey ? MOD_CTRL : 0) | (event.altKey ? MOD_ALT : 0) |
        (event.metaKey ? MOD_META : 0);
  }

  // Keys the program takes (Backspace and the arrows among them) are kept
  // from the browser while the screen has the focus; its own shortcuts stay
  // its own.
  screenBox.addEventListener('keydown', (event) => {
    userActed();
    if (!state.request || state.ended) return;
    const mods = modifiers(event);
    if (!ask(REQUEST_IS_PROGRAM_KEY, mods + ' ' + event.key).ok) return;
    event.preventDefault();
    pushEvent({kind: EVENT_KEY, key: event.key, mods});
  });

  // --- Asking the program ----------------------------------------------------------

  const REQUEST_BUFFER_SIZE = 512;

  function ask(what, text) {
    if (!state.request) return {ok: false, text: ''};
    const buffer = Module._malloc(REQUEST_BUFFER_SIZE);
    try {
      Module.stringToUTF8(text || '', buffer, REQUEST_BUFFER_SIZE);
      const result = state.request(what, buffer, REQUEST_BUFFER_SIZE);
      return {ok: result !== 0, text: Module.UTF8ToString(buffer)};
    } finally {
      Module._free(buffer);
    }
  }

  // --- Sound ---------------------------------------------------------------------

  // Browsers allow sound only after the user did something on the page; a
  // tone before that is silent.
  function audioContext() {
    if (!state.userActed) return null;
    if (!state.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      state.audio = new Context();
    }
    if (state.audio.state === 'suspended') state.audio.resume();
    if (state.audioRestTimer !== null) {
      clearTimeout(state.audioRestTimer);
      state.audioRestTimer = null;
    }
    return state.audio;
  }

  function makeOscillator(audio, hz) {
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const gain = audio.createGain();
    gain.gain.value = TONE_GAIN;
    oscillator.connect(gain).connect(audio.destination);
    return oscillator;
  }

  function startTone(hz) {
    if (state.tone) {
      state.tone.stop();
      state.tone.disconnect();
      state.tone = null;
      restAudioLater();
    }
    if (hz <= 0) return;
    const audio = audioContext();
    if (!audio) return;
    state.tone = makeOscillator(audio, hz);
    state.tone.start();
  }

  function restAudioLater() {
    if (!state.audio || state.audioRestTimer !== null) return;
    state.audioRestTimer = setTimeout(() => {
      state.audioRestTimer = null;
      if (!state.tone && state.audio.state === 'running') state.audio.suspend();
    }, AUDIO_REST_MS);
  }

  // --- The drawing store -------------------------------------------------------------

  function storePath(name) {
    return STORE_DIR + '/' + name;
  }

  function storedNames() {
    const FS = Module.FS;
    return FS.readdir(STORE_DIR)
        .filter((name) => !name.startsWith('.'))
        .filter((name) => FS.isFile(FS.stat(storePath(name)).mode))
        .sort((a, b) => a.toUpperCase() < b.toUpperCase() ? -1 : a.toUpperCase() > b.toUpperCase() ? 1 : 0);
  }

  function storedNameLike(name) {
    return storedNames().find((stored) => stored.toUpperCase() === name.toUpperCase()) || null;
  }

  // The store is written whole to the browser's database, so two pages of
  // KORVEL at once would undo each other's saves: a second one starts only
  // once the first is closed. (A reloaded page may briefly wait for the one it
  // replaces to let go.)
  function openStore() {
    Module.addRunDependency('korvel-store');
    if (!navigator.locks) {
      loadStore();
      return;
    }
    let granted = false;
    const waitingNote = setTimeout(() => {
      if (!granted) {
        note('KORVEL is already open in another tab or window of this browser: ' +
            'it starts here once that one is closed.');
      }
    }, LOCK_NOTE_DELAY_MS);
    navigator.locks.request('korvel-drawing-store', () => {
      granted = true;
      clearTimeout(waitingNote);
      note('Loading KORVEL\u2026');
      loadStore();
      return new Promise(() => {});  // kept as long as the page is open
    });
  }

  function loadStore() {
    const FS = Module.FS;
    FS.mkdir(STORE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, STORE_DIR);
    FS.chdir(STORE_DIR);
    FS.syncfs(true, (error) => {
      if (error) {
        state.storeKept = false;
        console.warn('KORVEL: the drawing store cannot be kept in this browser:', error);
      }
      restorePendingRecovery();
      watchStore();
      showStoredFiles();
      openInput.disabled = false;
      Module.removeRunDependency('korvel-store');
    });
  }

  // Every change the program (or the page) makes in the store is written to
  // the browser's database as soon as the program lets the page run.
  function watchStore() {
    const FS = Module.FS;
    for (const name of ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'mkdir', 'rmdir']) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(FS, arguments);
        storeChanged();
        return result;
      };
    }
  }

  function storeChanged() {
    if (state.syncTimer !== null) return;
    state.syncTimer = setTimeout(() => {
      state.syncTimer = null;
      syncStore();
      showStoredFiles();
    }, 0);
  }

  function syncStore() {
    if (!state.storeKept) return;
    if (state.syncing) {
      state.syncAgain = true;
      return;
    }
    state.syncing = true;
    Module.FS.syncfs(false, (error) => {
      state.syncing = false;
      if (error) console.warn('KORVEL: the drawing store could not be written:', error);
      if (state.syncAgain) {
        state.syncAgain = false;
        syncStore();
      }
    });
  }

  function toBase64(bytes) {
    let text = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(text);
  }

  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function keepPendingRecovery(name) {
    try {
      const bytes = Module.FS.readFile(storePath(name));
      localStorage.setItem(PENDING_RECOVERY_KEY, JSON.stringify({name, data: toBase64(bytes)}));
    } catch (error) {
      console.warn('KORVEL: the recovery drawing could not be kept twice:', error);
    }
  }

  function restorePendingRecovery() {
    let pending = null;
    try {
      pending = JSON.parse(localStorage.getItem(PENDING_RECOVERY_KEY) || 'null');
      localStorage.removeItem(PENDING_RECOVERY_KEY);
    } catch (error) {
      return;
    }
    if (!pending || typeof pending.name !== 'string' || typeof pending.data !== 'string') return;
    if (storedNameLike(pending.name)) return;  // the database has it
    Module.FS.writeFile(storePath(pending.name), fromBase64(pending.data));
    syncStore();
  }

  // Names as DOS and the file picker can show them.
  function storeNameFor(name) {
    return name.replace(/[^A-Za-z0-9._-]/g, '_');
  }

  async function openFiles(files) {
    const opened = [];
    const refused = [];
    for (const file of files) {
      if (!/\.cad$/i.test(file.name)) {
        refused.push(file.name);
        continue;
      }
      const name = storedNameLike(storeNameFor(file.name)) || storeNameFor(file.name);
      const bytes = new Uint8Array(await file.arrayBuffer());
      Module.FS.writeFile(storePath(name), bytes);
      opened.push(name);
    }
    storeChanged();
    showStoredFiles();
    const parts = [];
    if (opened.length) parts.push('Stored ' + opened.join(', ') + ': load it with File, Load.');
    if (refused.length) parts.push('Not a .CAD file: ' + refused.join(', ') + '.');
    note(parts.join(' '));
  }

  function download(name) {
    const bytes = Module.FS.readFile(storePath(name));
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function remove(name) {
    if (!window.confirm('Remove ' + name + ' from this browser?')) return;
    Module.FS.unlink(storePath(name));
    showStoredFiles();
  }

  function showStoredFiles() {
    let names = [];
    try {
      names = storedNames();
    } catch (error) {
      names = [];
    }
    fileList.replaceChildren();
    if (names.length === 0) {
      const empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = 'No drawings yet.';
      fileList.append(empty);
    }
    for (const name of names) {
      const item = document.createElement('li');
      item.dataset.name = name;
      const label = document.createElement('span');
      label.className = 'name';
      label.textContent = name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = Module.FS.stat(storePath(name)).size + ' bytes';
      const get = document.createElement('button');
      get.type = 'button';
      get.className = 'download';
      get.textContent = 'Download';
      get.addEventListener('click', () => download(name));
      const drop = document.createElement('button');
      drop.type = 'button';
      drop.className = 'remove';
      drop.textContent = 'Remove';
      drop.addEventListener('click', () => remove(name));
      item.append(label, size, get, drop);
      fileList.append(item);
    }
    document.getElementById('store-note').hidden = state.storeKept;
  }

  openInput.addEventListener('change', () => {
    const files = Array.from(openInput.files);
    openInput.value = '';
    openFiles(files);
  });

  // --- Leaving -------------------------------------------------------------------

  // When the program flushes a file (fsync), it waits until the store has
  // reached the browser's database. A request made while the program is
  // suspended must run to its end at once, so for its length a flush is done
  // in memory only; the page writes the database itself afterwards.
  function withoutWaitingForTheStore(run) {
    const storeType = Module.FS.lookupPath(STORE_DIR).node.mount.type;
    const syncfs = storeType.syncfs;
    storeType.syncfs = null;
    try {
      return run();
    } finally {
      storeType.syncfs = syncfs;
    }
  }

  // Leaving the page while objects exist saves them to a recovery drawing, as
  // closing the window does; when that cannot be done, the browser asks first.
  function leave(event) {
    if (!state.request || state.ended || state.leaveHandled) return;
    const answer = withoutWaitingForTheStore(() => ask(REQUEST_LEAVE, ''));
    if (!answer.ok) {
      if (event.type === 'beforeunload') {
        event.preventDefault();
        event.returnValue = '';
      }
      return;
    }
    state.leaveHandled = true;
    if (answer.text) {
      keepPendingRecovery(answer.text);
      syncStore();
    }
  }

  window.addEventListener('beforeunload', leave);
  window.addEventListener('pagehide', leave);
  window.addEventListener('pageshow', (event) => {
    if (event.persisted) state.leaveHandled = false;
  });

  openInput.disabled = true;  // until the store is there
  restartButton.addEventListener('click', () => window.location.reload());
  window.addEventListener('resize', fitScreen);
  fitScreen();

  // --- For tests and the curious -----------------------------------------------------

  window.korvel = {
    // Resolves once the program waits for the user with all input taken and
    // the picture drawn (or has ended).
    settled() {
      return new Promise((resolve) => {
        state.settleWaiters.push(resolve);
        checkSettled();
      });
    },
    // The middle of a text on the screen, in screen pixels, or null.
    findText(text) {
      const answer = ask(REQUEST_FIND_TEXT, text);
      if (!answer.ok) return null;
      const [x, y] = answer.text.split(' ').map(Number);
      return {x, y};
    },
    // Once the program runs and answers.
    ready() {
      return state.request !== null;
    },
    // The screen's size in pixels, whether graphics show, and where the
    // program's pointer is.
    screen() {
      const [width, height, graphics, x, y] = ask(REQUEST_SCREEN, '').text.split(' ').map(Number);
      return {width, height, graphics: graphics === 1, pointer: {x, y}};
    },
    status() {
      return {...state.status};
    },
    storedFiles() {
      return storedNames();
    },
    ended() {
      return state.ended ? {code: state.exitCode} : null;
    },
  };

  window.Module = {
    korvelPage: page,
    preRun: [openStore],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      state.ended = true;
      note('KORVEL stopped with an error: ' + what);
      restartButton.hidden = false;
      checkSettled();
    },
  };
})();
