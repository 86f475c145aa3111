# QuickTime writer: target strobix_movwriter
