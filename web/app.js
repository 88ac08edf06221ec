// What makes the page an app: play without a network (the service worker, and the offer to
// reload when a new version is ready), full screen by touch, and the screen kept awake while a
// run is played.

// ---------------------------------------------------------------------------------------------
// Full screen: the whole page, asked by the game (its full screen key, its pause menu's row) and
// by the touch controls' button. Browsers allow it only for a few seconds after a key or a tap.
export const canFullscreen = !!(document.fullscreenEnabled &&
                                document.documentElement.requestFullscreen);

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(function () {});
  } else if (canFullscreen) {
    document.documentElement.requestFullscreen().catch(function () {});
  }
}

// The button shows the real state, also when the browser leaves full screen by itself (Escape,
// the back gesture).
export function fullscreenButton(button) {
  button.addEventListener('click', toggleFullscreen);
  const show = function () {
    button.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
  };
  document.addEventListener('fullscreenchange', show);
  show();
}

// ---------------------------------------------------------------------------------------------
// The screen kept awake while a run is played and not paused, and the page is seen: nobody may
// touch the screen for a while (the door's sequences), and a phone would dim and lock. Where the
// browser has no wake lock or refuses one, nothing else changes.
export function screenKeeper() {
  let playing = false;
  let lock = null;
  let asking = false;
  function update() {
    const wanted = playing && document.visibilityState === 'visible';
    if (wanted && !lock && !asking && navigator.wakeLock &&
        typeof navigator.wakeLock.request === 'function') {
      asking = true;
      navigator.wakeLock.request('screen').then(function (sentinel) {
        asking = false;
        lock = sentinel;
        sentinel.addEventListener('release', function () {
          if (lock === sentinel) {
            lock = null;
          }
        });
        update();
      }, function () {
        asking = false;
      });
    } else if (!wanted && lock) {
      const held = lock;
      lock = null;
      held.release().catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', function () {
    // The game pauses a run when its page is hidden; it says so with its next frame, which
    // only comes when the page is seen again.
    if (document.visibilityState === 'hidden') {
      playing = false;
    }
    update();
  });
  return function (nowPlaying) {
    playing = nowPlaying;
    update();
  };
}

// ---------------------------------------------------------------------------------------------
// Offline. The service worker keeps this version's files and answers from them. A new version
// it finds is installed beside the running one and used from the next start; meanwhile the page
// offers it (offer(accept); offer(null) withdraws it), and accepting lets it take over at once
// and reloads the page. The offer means what it says: a version newer than the one that served
// this page, so never on a first visit, where no version served it, whenever the browser lets
// the new worker take the page over.
// Called at the page's start: the registration is looked for at once, so that a version that
// cannot start never keeps the player from the next. Returns the page's reports: started() once
// the game runs (the worker is then registered, or its update looked for, after the game's own
// downloads), failed() when the game cannot start: there is no run to lose, and a waiting
// version takes over at once.
export function keepOffline(offer) {
  const container = navigator.serviceWorker;
  if (!container) {
    return { started: function () {}, failed: function () {} };
  }
  const servedBy = container.controller;
  let failed = false;
  let taking = false;
  let offered = null;
  container.addEventListener('controllerchange', function () {
    if (taking) {
      window.location.reload();
    }
  });
  const takeOver = function (worker) {
    taking = true;
    worker.postMessage('take-over');
  };
  // A version installed while another runs waits: taken at once where the game could not start,
  // offered where an earlier version serves the page.
  const waiting = function (registration) {
    const worker = registration.waiting;
    // On a first install the worker passes through waiting on its way to active, with none
    // active before it: no earlier version, nothing to take over from.
    if (!worker || !registration.active || taking) {
      return;
    }
    if (failed) {
      takeOver(worker);
    } else if (servedBy && worker !== offered) {
      offered = worker;
      offer(function () {
        takeOver(worker);
      });
    }
  };
  let watched = null;
  const watch = function (registration) {
    if (!registration || registration === watched) {
      return;
    }
    watched = registration;
    const follow = function (worker) {
      if (worker) {
        worker.addEventListener('statechange', function () {
          // An offered version that took over by itself (the running one had lost its files,
          // and the page came from the network) or was given up is offered no more.
          if (worker === offered && worker.state !== 'installed' && !taking) {
            offered = null;
            offer(null);
          }
          waiting(registration);
        });
      }
    };
    follow(registration.installing);
    registration.addEventListener('updatefound', function () {
      follow(registration.installing);
    });
    waiting(registration);
  };
  const warn = function (error) {
    console.warn('Tarvick: no play without a network here (' + error.message + ')');
  };
  container.getRegistration().then(watch, warn);
  let registered = false;
  const register = function () {
    if (!registered) {
      registered = true;
      container.register('worker.js').then(watch, warn);
    }
  };
  return {
    started: register,
    failed: function () {
      failed = true;
      if (watched) {
        waiting(watched);
      }
      register();
    },
  };
}
