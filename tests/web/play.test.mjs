// The web build played in a phone's viewport of Debian's chromium, as a first-time player would: the
// loading screen, the tutorial, a run with taps on both halves, game over and Play Again; then a reload
// that keeps the profile, a coupon redeemed against the server that served the page, a hidden page that
// pauses the run, and the browser's back that is the game's back key. The steps share one browser and
// follow each other; each says what it found missing when it fails.
//
// ZORBLAST_WEB_URL: the page's server (zorblast-server --web); ZORBLAST_WEB_COUPON: an unused coupon of
// ZORBLAST_WEB_COUPON_RUBIES rubies there; ZORBLAST_WEB_LOGS: a folder for the traces and the console;
// ZORBLAST_WEB_SHOTS: a folder for screenshots of the phone's screen (none when unset).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {GamePage, sleep} from './GamePage.mjs';

const BASE = process.env.ZORBLAST_WEB_URL;
const COUPON = process.env.ZORBLAST_WEB_COUPON;
const COUPON_RUBIES = Number(process.env.ZORBLAST_WEB_COUPON_RUBIES);
const SHOTS = process.env.ZORBLAST_WEB_SHOTS;
const STEP = {timeout: 180000};
// GameController's status of a run (a pause stops its clock and keeps this status).
const INGAME = 0;

let game;
const kept = {};  // what the first load left in the profile

before(async () => {
  assert.ok(BASE, 'ZORBLAST_WEB_URL names the server of the page');
  game = await GamePage.launch({logDir: process.env.ZORBLAST_WEB_LOGS});
  await game.open(`${BASE}/?arg=--seed&arg=7&arg=--trace&arg=/dev/stdout`);
});

after(async () => {
  if (game) await game.close();
});

// From the loading screen or the home screen to the home screen with nothing over it: the day's
// calendar and its alert are confirmed and open panels closed, as a player would.
// The advertisement's Close button in the state dump, or undefined while no advertisement is shown.
function adClose(dump) {
  const ad = (dump.overlay?.views ?? []).find((v) => v.kind === 'ad');
  return ad?.buttons.find((b) => b.name === 'AdCloseButton');
}

// An advertisement (a later session opens with the start interstitial) is drawn over the scene: its
// Close button, at the top right (the area AdNetwork gives it), takes a tap once it is enabled.
async function closeAd() {
  await game.until(async () => adClose(await game.stateDump())?.enabled, 'the advertisement\'s Close button enabled', 30000);
  await game.until(async () => {
    if (!adClose(await game.stateDump())) return true;
    await game.touch([{x: 0.885, y: 0.06}]);
    await sleep(300);
    return false;
  }, 'the advertisement closed by its Close button');
}

async function reachHome() {
  if (await game.locate('TapToStartButton')) await game.pressFor('TapToStartButton', 'MainPanel');
  for (let i = 0; i < 8; i += 1) {
    if (adClose(await game.stateDump())) await closeAd();
    else if (await game.locate('ActivityIndicator')) await game.until(async () => !(await game.locate('ActivityIndicator')), 'the activity indicator to go');
    else if (await game.locate('AlertOkButton')) await game.pressFor('AlertOkButton', 'AlertView', false);
    else if (await game.locate('AttendanceCloseButton')) await game.pressFor('AttendanceCloseButton', 'AttendancePanel', false);
    else if (await game.locate('CouponCloseButton')) await game.pressFor('CouponCloseButton', 'CouponPanel', false);
    else if (await game.locate('SettingCloseButton')) await game.pressFor('SettingCloseButton', 'SettingPanel', false);
    else break;
  }
  await game.shown('StartButton');
}

// Turns the tutorial's pages until it closes.
async function closeTutorial() {
  for (let page = 0; await game.locate('Panel - tutorial'); page += 1) {
    assert.ok(page < 12, 'the tutorial did not close after 12 taps of its next button');
    await sleep(600);  // a page that is still coming in does not take the tap
    if (await game.locate('TutorialNextButton')) await game.tap('TutorialNextButton');
  }
}

// From the home screen into a run; a profile that has not seen the tutorial gets it first.
async function startRun() {
  await game.pressFor('StartButton', 'InGamePanel');
  await sleep(500);
  await closeTutorial();
}

// The number in a text as the screens write it ("Best Score: 1,234").
const number = (text) => (text === null ? null : Number(String(text).replace(/[^0-9]/g, '')));

const battle = async () => (await game.stateDump()).battle;

test('loading: the page loads the game, which shows its loading screen and leads home on a tap', STEP, async () => {
  const start = await game.event('start');
  assert.equal(start.backend, 'sdl');
  await game.event('loading', {progress: 100});
  assert.ok(await game.until(() => game.inspector(), 'Module.zorblast (the page inspector)'));
  await game.shown('TapToStartButton');
  await game.screenshot(SHOTS, 'loading');
  await game.pressFor('TapToStartButton', 'MainPanel');
  await game.event('loading', {entered: true});
  await reachHome();
  await sleep(1500);  // the screenshot after the home screen's fade
  await game.screenshot(SHOTS, 'home');
});

test('tutorial: the first run opens with the tutorial, whose last page hands the run over', STEP, async () => {
  await game.pressFor('StartButton', 'Panel - tutorial');
  const dump = await game.stateDump();
  assert.ok(dump.screens.panels.includes('Panel - tutorial'), JSON.stringify(dump.screens));
  await closeTutorial();
  await game.event('screen', {name: 'Panel - tutorial', shown: false});
  const after = await game.stateDump();
  assert.deepEqual(after.screens.panels.filter((p) => p === 'InGamePanel'), ['InGamePanel'], JSON.stringify(after.screens));
  assert.equal(after.battle.status, INGAME);
});

test('a run: touches on the left and right halves strike those sides; two fingers at once are two taps', STEP, async () => {
  const from = game.mark();
  await game.touch([{x: 0.2, y: 0.55}, {x: 0.8, y: 0.55}]);
  const [left, right] = await game.until(() => {
    const inputs = game.find('input').filter((e) => game.events.indexOf(e) >= from);
    const l = inputs.find((e) => e.side === 'left');
    const r = inputs.find((e) => e.side === 'right');
    return l && r ? [l, r] : null;
  }, 'an input event of each side after a two-finger touch');
  assert.equal(left.source, 'tap');
  assert.equal(right.source, 'tap');
  assert.equal(left.frame, right.frame, 'the two fingers of one touch reach the game in one frame');

  // Each enemy's wind-up cue is answered with a tap on its side, until a few have fallen.
  const sides = new Map();
  const answered = new Set();
  let shot = false;
  await game.until(async () => {
    for (const e of game.find('spawn')) sides.set(e.id, e.side);
    for (const cue of game.find('attack_cue')) {
      if (answered.has(cue.id) || !sides.has(cue.id)) continue;
      answered.add(cue.id);
      await game.tapSide(sides.get(cue.id));
    }
    const kills = game.find('kill', {by: 'strike'});
    if (kills.length && !shot) {
      shot = true;
      await game.screenshot(SHOTS, 'run');
    }
    return kills.length >= 5;
  }, 'five enemies killed by strikes answering their cues', 90000);
  const strikes = game.find('strike');
  assert.ok(strikes.some((e) => e.side === 'left') && strikes.some((e) => e.side === 'right'), 'strikes of both sides');
  assert.ok((await battle()).score >= 5);
});

test('game over: an untouched hero falls, the second chance is declined, missions, then the game-over screen with the new best', STEP, async () => {
  await game.event('retry_offer', {}, {limitMs: 120000, what: 'the second chance being offered once the hero fell'});
  await game.pressFor('RetryDeclineButton', 'MissionPanel');
  const over = await game.event('game_over');
  kept.best = over.score;
  const kills = game.find('kill');
  assert.equal(over.score, kills[kills.length - 1].score, 'the game over carries the last kill\'s score');
  await game.pressFor('MissionNextButton', 'GameoverPanel');
  await sleep(2500);  // the screenshot once the score has been counted up
  await game.screenshot(SHOTS, 'gameover');
  const best = await game.text('bestScoreText');
  assert.equal(number(best), over.score, `the game-over screen shows best score "${best}" after a first run of ${over.score} (the best score it has just stored)`);
});

test('Play Again starts a new run from the game-over screen', STEP, async () => {
  const from = game.mark();
  await game.press('PlayAgainButton', () => game.find('restart').some((e) => game.events.indexOf(e) >= from), 'a restart');
  const now = await battle();
  assert.equal(now.status, INGAME);
  assert.equal(now.score, 0);
});

test('reload: the rubies and the best score are kept across a reload of the page', STEP, async () => {
  const paid = game.find('rubi');
  kept.rubies = paid.length ? paid[paid.length - 1].balance : 0;
  await game.reload();
  await game.event('loading', {progress: 100});
  await reachHome();
  assert.ok(kept.best > 0, 'the first run must have left a best score');
  const best = await game.text('bestScoreText');
  const rubies = await game.text('rubiText');
  const found = `after the reload the home screen shows best score "${best}" and rubies "${rubies}"; before it the best ` +
                `score was ${kept.best} and the balance ${kept.rubies}`;
  assert.equal(number(best), kept.best, `${found} (the profile kept in the browser is not what the game reads after a reload)`);
  assert.equal(number(rubies), kept.rubies, found);
});

test('coupon: a code typed into the coupon panel is redeemed by the server that served the page', STEP, async () => {
  assert.ok(COUPON && COUPON_RUBIES > 0, 'ZORBLAST_WEB_COUPON and ZORBLAST_WEB_COUPON_RUBIES name an unused coupon');
  await reachHome();
  await game.pressFor('SettingButton', 'SettingPanel');
  await game.pressFor('CouponButton', 'CouponPanel');
  const field = await game.shown('CouponInputField');
  await game.touch([{x: field.x + field.width / 2, y: field.y + field.height / 2}]);
  await game.page.keyboard.type(COUPON, {delay: 30});
  const from = game.mark();
  await game.press('CouponSubmitButton', () => game.find('coupon').some((e) => game.events.indexOf(e) >= from),
                   'the coupon\'s answer (its trace event)', {tries: 1});
  const answer = game.find('coupon').find((e) => game.events.indexOf(e) >= from);
  const config = game.find('config')[0];
  const why = `the coupon's answer was ${JSON.stringify(answer)}; the configuration request of this load: ${JSON.stringify(config)}`;
  assert.equal(answer.result, 'success', `${why}: the server that served the page does not answer the game's requests as the game's (its access log says why)`);
  assert.equal(answer.rubi, COUPON_RUBIES, why);
  const paid = game.find('rubi', {reason: 'coupon'});
  assert.equal(paid.length, 1, why);
  assert.equal(paid[0].delta, COUPON_RUBIES);
});

test('hidden page: a run pauses while the page is hidden and shows its pause screen when it comes back', STEP, async () => {
  await reachHome();
  await startRun();
  const running = await game.stateDump();
  assert.equal(running.battle.status, INGAME);
  assert.ok(running.engine.timeScale > 0, JSON.stringify(running.engine));
  const from = game.mark();
  const visibility = await game.hideAndShow(1500);
  assert.equal(visibility, 'hidden', 'the minimised window hides the page');
  await game.event('screen', {name: 'PausePanel', shown: true},
                   {from, limitMs: 5000, what: 'the pause screen after the page was hidden (the piece missing: a hidden page pausing the game)'});
  const paused = await game.stateDump();
  assert.ok(paused.screens.panels.includes('PausePanel'), JSON.stringify(paused.screens));
  assert.equal(paused.engine.timeScale, 0, 'the run\'s clock stops while paused');
});

test('history back: the browser\'s back is the game\'s back key and keeps the page', STEP, async () => {
  if (await game.locate('PauseMainButton')) await game.pressFor('PauseMainButton', 'MainPanel');
  else if (await game.locate('PauseButton')) {
    await game.pressFor('PauseButton', 'PausePanel');
    await game.pressFor('PauseMainButton', 'MainPanel');
  }
  await reachHome();
  const url = game.page.url();
  const loads = game.loads;
  const from = game.mark();
  const history = await game.cdp.send('Page.getNavigationHistory');
  await game.page.goBack({timeout: 5000}).catch(() => {});
  const left = game.page.url() !== url;
  assert.ok(!left, `the back went from the game to ${game.page.url()} (history had ${history.entries.length} entries, at ` +
                   `${history.currentIndex}): the piece missing: a history entry the game takes back as its back key`);
  await game.event('screen', {name: 'QuitPanel', shown: true}, {from, limitMs: 5000});
  assert.equal(game.loads, loads, 'the page did not load again');
});
