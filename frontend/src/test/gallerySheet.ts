// The gallery's style sheets put into the test page (its own and the text layouts it shares
// with the widget), so that a test reads an element's look as the sheets give it
// (getComputedStyle) rather than the classes the element carries.
import sheet from '../gallery/gallery.css?raw';
import textSheet from '../text.css?raw';

/** Adds the sheets to the page; the returned function takes them out again. */
export function withGallerySheet(): () => void {
  const style = document.createElement('style');
  style.textContent = textSheet + sheet;
  document.head.append(style);
  return () => style.remove();
}
