# Windows Media writer: target strobix_wmvwriter
