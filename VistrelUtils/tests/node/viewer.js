'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { runProgram } = require('./support');

/** The face size of the samples whose pictures are looked at. */
const faceSize = 64;

/** Short ways to look into a viewer folder. */
class Viewer {
  constructor(folder) {
    this.path = (...names) => path.join(folder, ...names);
  }

  list = (name = '') => fs.readdirSync(this.path(name)).sort();
  bytes = (...names) => fs.readFileSync(this.path(...names));
  text = (...names) => this.bytes(...names).toString();
  matches = (name, pattern) => [...this.text(name).matchAll(pattern)].map((match) => match[1]);
  edit = (name, change) => fs.writeFileSync(this.path(name), change(this.text(name)));

  /** The folder, name and pose of each setup. */
  registrations = () => this.matches('SWLocation.xml', /<ScanWorld (.*?)>/g).sort();

  /** The positions of the scans on the site maps, by their setups' folders. */
  mapPositions() {
    const sites = this.text('SitesInfo.xml');
    return Object.fromEntries(
      this.matches('SWLocation.xml', /dir="(.*?)"/g).map((setup) => {
        const [uid] = this.matches(`${setup}/CubeMapMeta.xml`, /Uid>(.+?)</g);
        return [setup, sites.match(`id="${uid}" x="(.*?)" y="(.*?)"`)?.slice(1).map(Number)];
      }),
    );
  }

  /** For each of the pictures, the mean colours of its 4 x 4 cells. */
  colours(names) {
    const lines = runProgram('print-colours', names.map((name) => this.path(name))).trim();
    return lines.split('\n').map((line) => JSON.parse(line));
  }
}

/** The sample room has a red wall to the left, a green one to the right and a blue one behind. */
function assertWallColours(viewer, setup) {
  const walls = viewer.colours([0, 2, 3].map((face) => `${setup}/Img_${face}_${faceSize}.JPG`));
  const strongest = (cells) => {
    const sums = [0, 1, 2].map((channel) => cells.reduce((sum, cell) => sum + cell[channel], 0));
    return sums.indexOf(Math.max(...sums));
  };
  assert.deepEqual(walls.map(strongest), [0, 1, 2]);
}

module.exports = { faceSize, Viewer, assertWallColours };
