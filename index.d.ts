// Every function throws at once when its arguments are of the wrong number or type, or when a path or password holds
// a NUL character; the callback is not called then. All but `halfToFloat` work on a thread of Node's pool.

/** Called once: with an `Error` alone, or with `undefined` and the result. */
export type Callback<Result> = (error: Error | undefined, result?: Result) => void;

export interface Extracted {
  result: 'success';
  src: string;
  dest: string;
}

export interface Packed {
  result: 'success';
  /** `projectFile`, as it was passed. */
  opxfile: string;
  /** `outputFolder`, as it was passed. */
  outputfolder: string;
}

/**
 * Tells whether some bytes are the start of a project file.
 * @param header The file's first bytes (256 are enough), as a plain array: `[...buffer]`.
 * @param length How many elements of `header` to use.
 */
export function validateHeader(
  header: number[],
  length: number,
  callback: Callback<{ isValid: boolean; hasExpiration: boolean; hasPassword: boolean }>,
): void;

/** Checks a password; any is correct for a file that has none. Fails for a header that is not valid. */
export function authenticateHeader(
  header: number[],
  length: number,
  password: string,
  callback: Callback<{ passwordCorrect: boolean }>,
): void;

/** Tells whether the file's expiry date has passed. Fails for a header that is not valid. */
export function isExpired(header: number[], length: number, callback: Callback<{ expired: boolean }>): void;

/** Converts a project file into a viewer folder, which must be empty or missing. */
export function extractVistrelData(projectFile: string, viewerFolder: string, callback: Callback<Extracted>): void;

/** `extractVistrelData` for a project file that has a password. */
export function extractVistrelDataWithPassword(
  projectFile: string,
  viewerFolder: string,
  password: string,
  callback: Callback<Extracted>,
): void;

/**
 * Packs a viewer folder into a project file. An older file of that name is replaced only by a complete new one.
 * @param outputFolder Created if it is missing; its parent must exist.
 * @param projectFile The path of the file to make. It is not taken as relative to `outputFolder`.
 * @param temporaryFolder Where scratch files go; if empty, "temp" in `outputFolder`.
 */
export function createOpxFileFromVistrelFolder(
  viewerFolder: string,
  outputFolder: string,
  projectFile: string,
  temporaryFolder: string,
  callback: Callback<Packed>,
): void;

/** Converts a field package into a viewer folder, which must be empty or missing and whose parent must exist. */
export function extractKroTrek(packageFolder: string, viewerFolder: string, callback: Callback<Extracted>): void;

/** The half-precision number that has this high and this low byte. */
export function halfToFloat(hi: number, lo: number): number;
