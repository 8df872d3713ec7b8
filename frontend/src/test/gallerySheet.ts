// The gallery's style sheet put into the test page, so that a test reads an element's look as
// the sheet gives it (getComputedStyle) rather than the classes the element carries.
import sheet from '../gallery/gallery.css?raw';

/** Adds the sheet to the page; the returned function takes it out again. */
export function withGallerySheet(): () => void {
  const style = document.createElement('style');
  style.textContent = sheet;
  document.head.append(style);
  return () => style.remove();
}
