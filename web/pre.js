// The page's side of the game, run before main: the URL's options as the command line, the
// saved progress's folder kept in the page's IndexedDB, and the save copied there after each
// write. A hidden tab reaches the game as a hidden window, which pauses it.
if (typeof window !== 'undefined' && typeof importScripts === 'undefined') {
  // ?autoplay&seed=3 -> --autoplay --seed 3; only the options a page has a use for.
  var hotboneArgs = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (key === 'autoplay' || key === 'gles') hotboneArgs.push('--' + key);
    if (key === 'seed' && value !== '') hotboneArgs.push('--seed', value);
  });
  Module['arguments'] = hotboneArgs;

  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    ENV['HOTBONE_ASSETS'] = '/assets';
    ENV['XDG_DATA_HOME'] = '/saves';  // the saved progress: /saves/hotbone/prefs.sqlite
    FS.mkdir('/saves');
    FS.mount(IDBFS, {}, '/saves');
    addRunDependency('hotbone-saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('hotbone: the saved progress could not be read:', err);
      removeRunDependency('hotbone-saves');
    });
  });

  // One copy to IndexedDB at a time; a write during a copy asks for one more after it.
  var hotboneSaves = { copying: false, again: false, done: 0, asked: 0 };
  Module['hotboneSyncSaves'] = function () {
    hotboneSaves.asked++;
    if (hotboneSaves.copying) {
      hotboneSaves.again = true;
      return;
    }
    hotboneSaves.copying = true;
    var upTo = hotboneSaves.asked;
    FS.syncfs(false, function (err) {
      hotboneSaves.copying = false;
      if (err) console.error('hotbone: the progress could not be saved:', err);
      else hotboneSaves.done = upTo;
      if (hotboneSaves.again) {
        hotboneSaves.again = false;
        Module['hotboneSyncSaves']();
      }
    });
  };
  // True once every save asked for so far is in IndexedDB.
  Module['hotboneSavesDurable'] = function () {
    return hotboneSaves.done === hotboneSaves.asked && !hotboneSaves.copying;
  };
}
