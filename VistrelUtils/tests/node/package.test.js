'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { jobs, tempFolder, runProgram } = require('./support');
const { faceSize, Viewer, assertWallColours } = require('./viewer');

function makePackage(t) {
  const folder = tempFolder(t);
  const [src, dest] = ['Paket ü', 'viewer 北'].map((name) => path.join(folder, name));
  runProgram('make-sample-package', [src, String(faceSize)]);
  return { src, dest };
}

test('a package becomes a viewer folder', async (t) => {
  const { src, dest } = makePackage(t);
  assert.deepEqual(await jobs.extractKroTrek(src, dest), { result: 'success', src, dest });
  const viewer = new Viewer(dest);

  await t.test('whose faces show the room from each setup', () => {
    assertWallColours(viewer, 'Entrance');
    assertWallColours(viewer, 'Window');

    // "Gallery" is turned a quarter anticlockwise, so that its front face looks at the red wall.
    const [front] = viewer.colours([`Gallery/Img_1_${faceSize}.JPG`]);
    const [red, green, blue] = front[6];
    assert.ok(red > green && red > blue, String(front[6]));

    // Only the HDR faces can show that the window is brighter than white, and their small copies show the same.
    const [full, small] = viewer.colours([faceSize, 128].map((size) => `Window/hdr_1_${size}.hdr`));
    assert.ok(Math.max(...full.flat()) > 1);
    const sum = (cells) => cells.flat().reduce((total, value) => total + value);
    assert.ok(Math.abs(sum(small) / sum(full) - 1) < 0.02);
  });

  await t.test('that has every file it lists', () => {
    for (const [setup, layerCount] of Object.entries({ Entrance: 4, Window: 5, Gallery: 4 })) {
      const listed = viewer.matches(`${setup}/CubeMapLod.xml`, />([^<>]+\.(?:JPG|jpg|hdr))</g);
      assert.equal(listed.length, layerCount * 6 * 4, setup);
      const present = viewer.list(setup);
      const expected = [...listed, 'CubeMapMeta.xml', 'Station.bmp', 'Version.ini', 'Vistrel.xml'];
      assert.deepEqual(expected.filter((name) => !present.includes(name)), []);
    }
    const range = fs.readFileSync(path.join(src, 'objects/setups/s1/cubefaces/range/posz'));
    assert.deepEqual(viewer.bytes(`Entrance/range_4_${faceSize}.rng`), range);
  });

  await t.test('with the setups and tags in their places', () => {
    // The map shows the room of 8 x 6 m at 80 pixels to the metre, with north at the top.
    assert.deepEqual(viewer.mapPositions(), { Entrance: [160, 240], Window: [320, 160], Gallery: [480, 320] });
    assert.match(viewer.registrations()[1], /^name="Gallery" .*\(2\.000000, -1\.000000, 1\.500000\)/);
    // The viewer reads a quaternion from these two attributes, despite their names.
    assert.match(viewer.registrations()[1], /angle="0\.707107" .*axis="0\.000000, 0\.000000, 0\.707107"/);

    assert.deepEqual(viewer.matches('GeoTags.xml', /<Name>(.*?)</g), ['Radiator', 'Access', 'Picture']);
    const centres = viewer.matches('GeoTags.xml', /<Center>(.*?)<\/Center>/gs);
    const numbers = centres.map((text) => text.match(/-?[\d.]+/g).map((number) => Number(number) + 0));
    assert.deepEqual(numbers, [
      [0, 2.85, 0.5],
      [4, 0, 2],
    ]);
    assert.equal(viewer.text('SharedData/t2keys.txt'), 'The key is with the caretaker.\n');
  });
});

test('a package that cannot be converted gives an Error', async (t) => {
  const { src, dest } = makePackage(t);
  await assert.rejects(jobs.extractKroTrek(src, src), new Error('Target directory not empty'));

  fs.truncateSync(path.join(src, 'objects/setups/s2/cubefaces/color/negy'), 100);
  await assert.rejects(jobs.extractKroTrek(src, `${dest}1`), /^Error: Failed to read blob .*s2\/cubefaces\/color\/negy/);

  fs.writeFileSync(path.join(src, 'sitemap.json'), '{');
  await assert.rejects(
    jobs.extractKroTrek(src, `${dest}2`),
    new Error('Failed to extract Vistrel data from Brevo480 package!'),
  );
});
