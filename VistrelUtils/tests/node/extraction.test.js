'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const { jobs, tempFolder, runProgram } = require('./support');

const password = 'Schlüssel 北';
const hoursFromNow = (hours) => String(Math.round(Date.now() / 1000) + 3600 * hours);

/** A sample project in a new folder, its first bytes, and a source of paths to extract it to. */
function makeProject(t, ...options) {
  const folder = tempFolder(t);
  const file = path.join(folder, 'Größe.opx');
  runProgram('make-sample-project', [file, '--face-size', '16', ...options]);
  let count = 0;
  return {
    file,
    header: [...fs.readFileSync(file).subarray(0, 256)],
    newFolder: () => path.join(folder, `viewer ${++count}`),
  };
}

/** What the three header checks say, with `guess` as the password. */
async function checkHeader({ header }, guess) {
  return {
    ...(await jobs.validateHeader(header, header.length)),
    ...(await jobs.authenticateHeader(header, header.length, guess)),
    ...(await jobs.isExpired(header, header.length)),
  };
}

/** Extracts without a password when `guess` is undefined. Gives the destination. */
async function extract(project, guess) {
  const dest = project.newFolder();
  try {
    const result = await (guess === undefined
      ? jobs.extractVistrelData(project.file, dest)
      : jobs.extractVistrelDataWithPassword(project.file, dest, guess));
    assert.deepEqual(result, { result: 'success', src: project.file, dest });
    assert.ok(fs.existsSync(path.join(dest, 'Entrance/Img_0_16.JPG')));
    return dest;
  } catch (error) {
    assert.deepEqual(fs.readdirSync(dest), [], 'a refused file gives nothing away');
    throw error;
  }
}

const plain = { isValid: true, hasExpiration: false, hasPassword: false, passwordCorrect: true, expired: false };

test('a project that holds everything becomes a viewer folder', async (t) => {
  const project = makeProject(t);
  assert.deepEqual(await checkHeader(project, 'anything'), plain);
  await extract(project, 'anything');

  const dest = await extract(project);
  const list = (name) => fs.readdirSync(path.join(dest, name));
  const read = (name) => fs.readFileSync(path.join(dest, name), 'utf8');
  const matches = (name, pattern) => [...read(name).matchAll(pattern)].map((match) => match[1]);

  // Per face: four levels of each layer, a point file and its mask.
  const files = Object.fromEntries(['Entrance', 'Ost', 'Entrance_1', 'Store'].map((name) => [name, list(name).length]));
  assert.deepEqual(files, { Entrance: 6 * 26 + 3, Ost: 6 * 8 + 3, Entrance_1: 6 * 14 + 3, Store: 6 * 12 + 3 });
  for (const setup of Object.keys(files)) {
    const listed = matches(`${setup}/CubeMapLod.xml`, />([^<>]+\.(?:JPG|jpg|png|hdr))</g);
    assert.deepEqual(listed.filter((name) => !list(setup).includes(name)), [], setup);
  }
  assert.deepEqual(list('SharedData').sort(), ['Wartung März.txt', 'radiator.png']);
  assert.deepEqual(matches('SitesInfo.xml', /(?:name|href)="(.*?)"/g), ['Campus', 'Erdgeschoß', 'Erdgeschoß']);
  assert.deepEqual(matches('SWLocation.xml', /name="(.*?)"/g), ['Entrance', 'Küche 北/Ost', 'Entrance', 'Store']);
  assert.deepEqual(matches('SWLocation.xml', /translation="(.*?)"/g).slice(0, 2), [
    '(-20.000000, 10.000000, 1.500000)',
    '(-19.000000, 8.000000, 1.250000)',
  ]);
  assert.deepEqual(matches('Entrance/SnapShots.xml', /<type>(.*?)</g), [
    'elipse',
    'rectangle',
    'line',
    'text',
    'distance',
    'temperature',
    'position',
  ]);
});

test('a password is reported, checked, and needed for extraction', async (t) => {
  const project = makeProject(t, '--setups', '1', '--password', password);
  assert.deepEqual(await checkHeader(project, password), { ...plain, hasPassword: true });
  await extract(project, password);

  await assert.rejects(extract(project), /password/i);
  for (const guess of ['', password.toLowerCase()]) {
    assert.deepEqual(await checkHeader(project, guess), { ...plain, hasPassword: true, passwordCorrect: false });
    await assert.rejects(extract(project, guess), /password/i);
  }
});

test('a file is extracted until it expires', async (t) => {
  const current = makeProject(t, '--setups', '1', '--expiry', hoursFromNow(1));
  assert.deepEqual(await checkHeader(current, ''), { ...plain, hasExpiration: true });
  await extract(current);
  await extract(current, '');

  const expired = makeProject(t, '--setups', '1', '--expiry', hoursFromNow(-1));
  assert.deepEqual(await checkHeader(expired, ''), { ...plain, hasExpiration: true, expired: true });
  await assert.rejects(extract(expired), /expired/i);
  await assert.rejects(extract(expired, ''), /expired/i);
});

test('the right password does not open an expired file', async (t) => {
  const project = makeProject(t, '--setups', '1', '--password', password, '--expiry', hoursFromNow(-1));
  const expected = { ...plain, hasPassword: true, hasExpiration: true, expired: true };
  assert.deepEqual(await checkHeader(project, password), expected);
  await assert.rejects(extract(project, password), /expired/i);
});
